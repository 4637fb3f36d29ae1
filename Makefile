# Thin wrapper over CMake presets. Each target installs what it needs first.
JOBS ?= $(shell nproc)

.PHONY: all setup test tsan bench bench-tunnel demo fuzz fuzz-check release deb cross-arm64 clean \
	format format-check tidy

all: release

# Each target installs only the Debian packages it needs (scripts/setup TARGET).
setup:
	scripts/setup test

# The formatting check beside the build, the name check beside the tests (scripts/test).
test:
	scripts/setup test
	JOBS=$(JOBS) scripts/test

# ThreadSanitizer run of the tests labelled "tsan" (not part of `make test`).
tsan:
	scripts/setup test
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS) -L tsan

release:
	scripts/setup release
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# A Debian package of both programs (dpkg-buildpackage from debian/, no network) in build/deb,
# checked by lintian.
DEB_OUT = $(CURDIR)/build/deb
deb:
	scripts/setup release deb
	rm -rf $(DEB_OUT)
	mkdir -p $(DEB_OUT)
	XOQ_DEB_OUT=$(DEB_OUT) dpkg-buildpackage -b -uc -us -j$(JOBS) \
	  --buildinfo-option=-u$(DEB_OUT) --changes-option=-u$(DEB_OUT) \
	  --buildinfo-file=$(DEB_OUT)/yaltovpn.buildinfo --changes-file=$(DEB_OUT)/yaltovpn.changes
	lintian --info $(DEB_OUT)/*.deb

# The release build configured for 64-bit ARM with Debian's cross compilers, and one C and one
# C++ unit of it compiled: what a build for another architecture meets first.
cross-arm64:
	scripts/setup cross-arm64
	cmake --preset release -B build/release-arm64 \
	  --toolchain $(CURDIR)/cmake/toolchain-aarch64-linux-gnu.cmake
	cmake --build build/release-arm64 -j $(JOBS) --target \
	  core/CMakeFiles/xoq_core.dir/src/xoq_log_record.c.o \
	  service/install/CMakeFiles/xoq_service_install.dir/src/xoq_program_trust.cc.o
	file build/release-arm64/core/CMakeFiles/xoq_core.dir/src/xoq_log_record.c.o \
	  build/release-arm64/service/install/CMakeFiles/xoq_service_install.dir/src/xoq_program_trust.cc.o

bench:
	scripts/setup bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	scripts/run-bench build/bench

# Our tunnel against OpenVPN BF-CBC between two namespaces of its own, alternated rounds, then
# the streamer alone (not part of `make test`; needs root). bench/tunnel/run says what it measures.
BENCH_OUT ?= build/bench-tunnel
bench-tunnel:
	scripts/setup bench-tunnel
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS) --target xoq_bench_tunnel_service yalto-testnode \
	  bench_stream
	rm -rf $(BENCH_OUT)
	bench/tunnel/run $(BENCH_OUT)

# The service and the test node in namespaces of their own, driven through the command channel;
# then, where DISPLAY is set, the window YaltoVPN connected to the test node until you quit it.
# XOQ_DEMO_WINDOW=xvfb checks the window headless under xvfb-run, XOQ_DEMO_WINDOW=no skips it.
demo:
	scripts/demo

fuzz:
	scripts/setup fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

# The fuzz targets built with clang, none of them run (not part of `make test`).
fuzz-check:
	JOBS=$(JOBS) scripts/check-fuzz-build

clean:
	rm -rf build

format:
	scripts/setup test
	scripts/format

format-check:
	scripts/setup test
	scripts/format --check

# C++ names and header guards (CONTRIBUTING.md) over the test build; `make test` runs it too.
tidy:
	scripts/setup test
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	JOBS=$(JOBS) scripts/tidy
