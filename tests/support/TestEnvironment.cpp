// The settings every test binary runs with, whether CTest starts it or a
// developer runs it straight from its folder: the log in the build tree,
// never at the root of the machine, and the build's plug-ins and sources.
// What the caller set already is kept, but for the URL opener: no test ever
// starts a real browser.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("QUORELITE_LOG", QUORELITE_TESTENV_LOG, 0);
    setenv("QUORELITE_PLUGINS", QUORELITE_TESTENV_PLUGINS, 0);
    setenv("QUORELITE_SOURCE_DIR", QUORELITE_TESTENV_SOURCE, 0);
    setenv("QUORELITE_BUILD_DIR", QUORELITE_TESTENV_BUILD, 0);
    setenv("QUORELITE_URL_OPENER", QUORELITE_TESTENV_OPENER, 1);
    setenv("QUORELITE_URL_RECORD", QUORELITE_TESTENV_URLS, 0);
  }
};

const TestEnvironment environment;

}  // namespace
