// An events table loaded from a file written in a scratch directory, with
// the parameters of a day view: century 2000, two slots per hour, an early
// warning of 99 days, English.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/events_table.h"
#include "parameters/system_parameters.h"
#include "repeat/occurrence_records.h"

namespace qv::testing {

class LoadedTable : public ::testing::Test {
  protected:
    LoadedTable();
    ~LoadedTable() override;

    // Writes the records as an events file and loads it into `table`.
    void load(const std::vector<EventRecord>& events,
              const std::vector<RescheduleRecord>& reschedules = {});

    SystemParameters parameters;
    EventsTable table;

  private:
    std::string dir_;
};

}  // namespace qv::testing
