// The three result tables as the window names them, with their column captions, in order.
#pragma once

#include <array>
#include <string_view>

#include "form/form_texts.h"
#include "query/query_view.h"

namespace quorvin::cli {

struct ResultColumns {
    ResultTable table;
    std::string_view name;     // the table's name in the window
    std::string_view jsonKey;  // its key in a JSON result
    const form::ColumnCaptions& captions;
};

inline constexpr std::array<ResultColumns, 3> kResultColumns = {{
    {ResultTable::Vehicle, form::kVehicleTableName, "vehicle", form::kVehicleColumns},
    {ResultTable::Violation, form::kViolationTableName, "violation", form::kViolationColumns},
    {ResultTable::ViolationDetail, form::kDetailTableName, "detail", form::kDetailColumns},
}};

}  // namespace quorvin::cli
