#include "site_process.h"
#include "standin_port.h"

namespace quorvin::testing {

// Started at first use, stopped when the test program ends.
int StandinSitePort() {
    static const SiteProcess site(QUORVIN_STANDIN_SITE);
    return site.Port();
}

}  // namespace quorvin::testing
