// The state of the one query that can run at a time.
#pragma once

#include <string>
#include <vector>

namespace quorvin {

// A stage of the query; also which request the last exchange carried.
enum class Stage {
    None = -1,  // no request sent since the last reset (RequestKind only)
    Portal = 0,
    Vehicle = 1,
    ViolationList = 2,
    ViolationDetail = 3,
    Done = 10,
};

// The vehicle page's hidden form values, sent back with the violation-list request.
struct HiddenFormValues {
    std::string hpzl;  // plate type
    std::string hphm;  // plate number
    std::string fdjh;  // engine number
    std::string yxqz;  // end of validity
};

struct QueryState {
    Stage QueryStage = Stage::Portal;   // the stage whose request the next tick sends
    Stage RequestKind = Stage::Portal;  // the request the last exchange carried
    bool Busy = false;          // a request has gone out and its answer has not been dealt with
    std::string ProvinceCode;   // two-digit region code sent as "sf"
    std::string PlateText;      // province and plate as the site prints them
    std::string SessionCookie;  // from the vehicle page, leading blank kept
    HiddenFormValues VehicleFormFields;
    std::string
        DetailPath;  // of the detail page asked for: the first violation's, or a selected one's
    std::vector<std::string> DetailPaths;  // of every violation listed, in the list's order
};

}  // namespace quorvin
