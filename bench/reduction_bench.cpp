// Time of one reduction of a ten-zone mirror, next to a copy of the zone
// table as the floor that any pass over the table must pay.
#include <benchmark/benchmark.h>

#include <cstring>

#include "reduction/reduction.h"

namespace knifeedge {
namespace {

Run ten_zone_run() {
    Run run;
    run.mirror = {250, 1250, 10, -1};
    const float radii[] = {40, 56, 69, 80, 89, 98, 106, 112, 119, 125};
    const float readings[] = {0, 0.42f, 0.81f, 1.22f, 1.58f, 1.95f, 2.31f, 2.55f, 2.92f, 3.2f};
    for (int z = 1; z <= 10; ++z) {
        run.zones.outer_radius[z] = radii[z - 1];
        run.zones.reading[z] = readings[z - 1];
    }
    run.values.waves_per_mm = 1785.714f;
    run.values.vertical_magnification = 10;
    return run;
}

void reduction_ten_zones(benchmark::State& state) {
    Run run = ten_zone_run();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&run);
        run_reduction(run);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(reduction_ten_zones);

void copy_of_zone_table(benchmark::State& state) {
    const Run source = ten_zone_run();
    ZoneTable target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&source);
        std::memcpy(&target, &source.zones, sizeof target);
        benchmark::DoNotOptimize(&target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copy_of_zone_table);

}  // namespace
}  // namespace knifeedge
