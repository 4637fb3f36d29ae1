"""What the end-to-end tests, `make demo` and the tunnel benchmark share: network namespaces of
their own, the test node and the service started in them, and a client of the service's command
channel. Each entry point puts pylib/ on its module path and imports from here; nothing here
imports from the tests, the scripts or the benchmark."""
