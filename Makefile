# make run  - set up, build, and start dv927 in a demo folder with the sample files
# make test - set up, build, and run every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libncurses-dev libvterm-dev libchafa-dev libglib2.0-dev libpng-dev ghostscript \
            xterm xvfb x11-apps imagemagick

.PHONY: run test build deps configure clean

run: build
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	@cp dist/TEST1.DAT dist/TEST2.DAT $(BUILD)/demo/
	@echo "Demo folder: $(BUILD)/demo (printing writes REPORT.PS there)"
	cd $(BUILD)/demo && DVPRPORT=REPORT.PS ../shell/dv927

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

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
