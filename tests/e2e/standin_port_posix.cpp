#include "tests/e2e/standin_port.h"
#include "tests/support/site_process.h"

namespace quorvin::testing {

// Started at first use, stopped when the test program ends.
int StandinSitePort() {
    static const SiteProcess site(QUORVIN_STANDIN_SITE);
    return site.Port();
}

}  // namespace quorvin::testing
