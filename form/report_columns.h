// The report views' columns, the same in every window: five in each table, sharing the view's
// client width, the first left-aligned and the others centred, captions and cells alike.
#pragma once

#include <cstddef>

#include "query/query_view.h"

namespace quorvin::form {

// The tables, ListView1 to ListView3, counted from 0.
constexpr std::size_t TableIndex(ResultTable table) {
    return static_cast<std::size_t>(table) - 1;
}

inline constexpr int kColumnCount = 5;

enum class Alignment { Left, Centre };

constexpr Alignment ColumnAlignment(int column) {
    return column == 0 ? Alignment::Left : Alignment::Centre;
}

// Each column gets an equal share of the client width; the first also takes the remainder.
constexpr int ColumnWidth(int clientWidth, int column) {
    return clientWidth / kColumnCount + (column == 0 ? clientWidth % kColumnCount : 0);
}

}  // namespace quorvin::form
