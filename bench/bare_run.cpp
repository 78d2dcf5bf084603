// The bare arithmetic of a blend run, standalone: the loop of CALCOLA computing every
// position and colour index and writing nothing, in a process of its own. scripts/bench
// compares the real program's CPU time over a run started through its windows with this.
//   bare_run INCR LEVELLINES STEPS...
// prints, for each number of steps (BETA0), the CPU time of one run in milliseconds.
#include "blend_geometry.h"
#include "curves/curves.h"
#include "surface/user_scale.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace velmora;

namespace {

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bare_run INCR LEVELLINES STEPS...\n");
        return 2;
    }
    const double incr = std::strtod(argv[1], nullptr);
    const bool levelLines = std::atoi(argv[2]) != 0;
    const float height = heightFor(150, incr);
    const plot::PlotFrame frame = plot::PlotFrame::forScale(150, height);
    // The entry window's initial constants, with BETA0 the number of steps.
    std::int16_t miocolor = 0;
    for (int i = 3; i < argc; ++i) {
        const double steps = std::strtod(argv[i], nullptr);
        const plot::BlendConstants c{15, 10, 10, steps, 75, 250, 30, 20, plot::degreeFactor()};
        const double start = cpuMilliseconds();
        bench::blendGeometry(c, frame, levelLines, miocolor);
        std::printf("%s%.3f", i > 3 ? " " : "", cpuMilliseconds() - start);
    }
    std::printf("\n");
    return 0;
}
