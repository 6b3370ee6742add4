// Figures for the line list the model fills during a run: appending and
// whole-list transforms should cost the same per line at every size
// (amortised O(1) appends, no allocation per line). "fresh" includes the
// first touch of new memory; "refill" appends into a list emptied by RemoveAll.
#include <chrono>
#include <cstdio>

#include "geometry/lists.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void Fill(CDLineList& list, long n)
{
    for (long i = 0; i < n; ++i) list.AddLine(CDPoint(i * 0.1, 1.0), CDPoint(i * 0.1 + 0.1, 1.5));
}

} // namespace

int main()
{
    const long sizes[] = {250000, 1000000, 4000000};
    double first[3] = {};
    std::printf("%10s %12s %12s %12s %8s %8s %8s  (ns per line; ratios to the first size)\n", "lines",
                "add fresh", "add refill", "transform", "ratio", "ratio", "ratio");
    for (long n : sizes) {
        CDLineList list;
        auto t0 = std::chrono::steady_clock::now();
        Fill(list, n);
        const double fresh = Seconds(t0) / n * 1e9;
        list.RemoveAll();
        t0 = std::chrono::steady_clock::now();
        Fill(list, n);
        const double refill = Seconds(t0) / n * 1e9;
        t0 = std::chrono::steady_clock::now();
        list.Offset(CDPoint(1, 2));
        list.Scale(10.0);
        list.Rotate(0.3);
        const double move = Seconds(t0) / n * 1e9;
        if (first[0] == 0) {
            first[0] = fresh;
            first[1] = refill;
            first[2] = move;
        }
        std::printf("%10ld %12.2f %12.2f %12.2f %8.2f %8.2f %8.2f  (check %.3f)\n", n, fresh, refill, move,
                    fresh / first[0], refill / first[1], move / first[2], list.GetTail().p2.x);
    }
    return 0;
}
