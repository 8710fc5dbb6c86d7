// A query view that shows nothing, and the inputs of a sample vehicle (京 A12345, engine 123456):
// for benchmarks and fuzz targets, where recording would be noise.
#pragma once

#include "query/query_record.h"
#include "query/query_view.h"

namespace quorvin::testing {

inline const QueryInputs kSampleInputs = {"京", 0, "A12345", "123456"};

class NullView : public QueryView {
public:
    void RequestQueryTick() override {}
};

// Rows written as the engine writes them, into a record that nobody shows.
struct NullRecord {
    QueryRecord record;
    NullView view;
    RecordWriter writer{record, view};
};

}  // namespace quorvin::testing
