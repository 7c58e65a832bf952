// The run record's small helpers: a zone number as a table row, and the
// columns of the zone table by position.
#include "reduction/run_record.h"

#include <stdexcept>

#include "screen/types.h"

namespace knifeedge {

const ZoneTable::Column& zone_column(const ZoneTable& table, int k) {
    static constexpr ZoneTable::Column ZoneTable::*columns[] = {
        &ZoneTable::outer_radius,    &ZoneTable::mean_radius, &ZoneTable::zone_width,
        &ZoneTable::drt0,            &ZoneTable::drt1,        &ZoneTable::reading,
        &ZoneTable::observed_error,  &ZoneTable::unused_column,
        &ZoneTable::corrected_error, &ZoneTable::kn,          &ZoneTable::slope,
        &ZoneTable::dh,              &ZoneTable::height,      &ZoneTable::plot_height,
    };
    constexpr int column_count = sizeof columns / sizeof columns[0];
    if (k < 1 || k > column_count) throw std::out_of_range("zone table column");
    return table.*columns[k - 1];
}

int zone_row(float zone) { return round_to_int(zone, 0, zone_rows); }

}  // namespace knifeedge
