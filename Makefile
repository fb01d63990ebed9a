# make run       - set up, build the programs (not the tests) in build-run, and start
#                  dv927 in a demo folder with the sample files
# make test      - set up (test packages too), build with -Werror, and run every test
# make install   - install under PREFIX (default /usr/local), stripped; DESTDIR is honoured
# make uninstall - remove what the last install wrote
# make deb       - build the Debian package build/dorvak_<version>_<arch>.deb
# make fuzz      - build the libFuzzer targets (clang) in build-fuzz and run each
#                  for FUZZ_RUNS runs
# make mutants   - plant one-line faults in the C++ lines changed since BASE, one at
#                  a time, in build-mutants, and say which the tests catch
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# What building and running needs; the tests need more.
RUN_PACKAGES := g++ make cmake pkg-config libpng-dev libcups2-dev libncurses-dev libcairo2-dev \
                libxml2-dev libfftw3-dev libsleef-dev
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev nlohmann-json3-dev \
                 ghostscript tmux xterm xvfb x11-apps imagemagick xfonts-base \
                 groff-base man-db dpkg-dev file debootstrap cups-daemon cups-client \
                 libxml2-utils lintian clang librsvg2-bin
# CPack's Debian generator works out library dependencies with these.
DEB_PACKAGES := dpkg-dev file
PACKAGES := $(RUN_PACKAGES)

# install/ is a folder too: without .PHONY make would call the target done.
.PHONY: run demo test build deps test-deps configure install uninstall deb clean fuzz mutants

# The programs alone, in a build folder of their own: no tests to build first.
RUN_BUILD ?= build-run

run: deps
	@test -f $(RUN_BUILD)/CMakeCache.txt || cmake -S . -B $(RUN_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVAK_TESTS=OFF
	cmake --build $(RUN_BUILD) -j $(JOBS) --target dv927 dvinstall
	@$(MAKE) --no-print-directory demo BUILD=$(RUN_BUILD)

demo:
	@mkdir -p $(BUILD)/demo
	@for f in TEST1.DAT TEST2.DAT; do \
	  test -e $(BUILD)/demo/$$f || cp dist/$$f $(BUILD)/demo/; \
	done
	@echo "Demo folder: $(BUILD)/demo (printing writes REPORT.PS there)"
	cd $(BUILD)/demo && DVPRPORT=REPORT.PS ../cli/dv927

test: PACKAGES := $(RUN_PACKAGES) $(TEST_PACKAGES)
test: test-deps
	cmake -S . -B $(BUILD) -DDORVAK_WERROR=ON -DDORVAK_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-deps: deps configure

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

uninstall:
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

deb: PACKAGES := $(RUN_PACKAGES) $(DEB_PACKAGES)
deb: build
	cd $(BUILD) && cpack -G DEB

# Installs the Debian packages that are missing (as root), or says how to.
deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:" $$missing; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run as root:"; \
	    echo "  apt-get install -y $$(echo $$missing)"; \
	    exit 1; \
	  fi; \
	fi

clean:
	rm -rf $(BUILD)

# The fuzz targets: clang with libFuzzer and the sanitizers, in a build
# folder of their own; the deps step installs the compiler with the rest.
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 100000
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev

fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)"
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DDORVAK_FUZZ=ON -DDORVAK_WERROR=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	tests/fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_RUNS)

# The mutation runner: a mirror of the tree and a build of its own in
# build-mutants (the worktree itself is never written). BASE defaults to the
# merge base with main, else the last tag; COUNT draws a sample (SEED);
# FILES is a glob of paths ('cli/* image/*').
MUTANTS_JOBS ?= 6

mutants: PACKAGES := $(RUN_PACKAGES) $(TEST_PACKAGES) ninja-build python3
mutants: deps
	tools/mutants/mutants.py --jobs $(MUTANTS_JOBS) \
	  $(if $(BASE),--base '$(BASE)') $(if $(COUNT),--count '$(COUNT)') \
	  $(if $(SEED),--seed '$(SEED)') $(if $(FILES),--files '$(FILES)')
