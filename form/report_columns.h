// The report views' columns, the same in every window: five in each table, sharing the view's
// client width, the first left-aligned and the others centred, captions and cells alike.
#pragma once

#include "query/tables.h"

namespace quorvin::form {

enum class Alignment { Left, Centre };

constexpr Alignment ColumnAlignment(int column) {
    return column == 0 ? Alignment::Left : Alignment::Centre;
}

// Each column gets an equal share of the client width; the first also takes the remainder.
constexpr int ColumnWidth(int clientWidth, int column) {
    return clientWidth / kColumnCount + (column == 0 ? clientWidth % kColumnCount : 0);
}

}  // namespace quorvin::form
