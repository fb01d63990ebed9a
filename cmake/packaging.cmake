# The Debian package: `make deb` (cpack -G DEB in the build folder) gives
# dorvak_<version>_<arch>.deb, installed under /usr, with the shared-library
# dependencies worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorvak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "resource assessment with shifted lognormal distributions, in the terminal")
# The long description under the summary: CPack puts the summary first and
# indents every line as Debian's policy wants ("." for an empty line).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "DORVAK fits a shifted lognormal distribution through the F95 and F05
fractiles of one or two uncertain quantities, shows the estimates and the
exceedance curves in a terminal and prints a two-page PostScript report.
From the command line it also writes the estimates as text, CSV or JSON and
the graph as a PNG, SVG or PDF image.
.
The package holds dv927, the installer dvinstall, their manual pages, the
sample data files and the user's guide.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "DORVAK developers <dorvak@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time too, but needed by every interactive run (the
# terminal's capabilities) and by pictures (kitty, --graph PNG): dpkg-shlibdeps
# adds what it sees to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtinfo6, libpng16-16")
# Opened at run time, so dpkg-shlibdeps cannot see them: libcups for CUPS
# queues, Cairo for PDF graphs, libxml2 for SVG graphs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, libcairo2, libxml2")
# Ghostscript only for reports written as PDF.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ghostscript, cups-client")
set(CPACK_STRIP_FILES ON)
include(CPack)
