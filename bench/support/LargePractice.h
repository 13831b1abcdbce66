#pragma once

#include "common/DbConnection.h"

// The register of a large practice: 100,000 patients with ten tests each (1,000,000 tests) and
// one patient with a long history of its own, written into a station's local database.
namespace large_practice {

constexpr int kPatients = 100000;
constexpr int kTestsPerPatient = 10;
constexpr int kLongHistoryPatient = 4242;
constexpr int kLongHistory = 5000;

void fill(db::Connection& local);

} // namespace large_practice
