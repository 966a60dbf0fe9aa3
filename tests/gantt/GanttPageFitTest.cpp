// The page setup applied to the layout: paper and orientation, a scale, or a fit to pages.
#include "gantt/GanttPageFit.h"

#include <gtest/gtest.h>

namespace {

Schedule scheduleOf(int tasks, int spanDays) {
    Schedule s;
    ScheduleTask summary;
    summary.outlineLevel = 0;
    s.tasks.push_back(summary);
    const ScheduleTime start = ScheduleTime::fromParts(2024, 3, 4, 8);
    for (int i = 1; i <= tasks; ++i) {
        ScheduleTask t;
        t.id = t.uniqueId = i;
        t.name = "Task " + std::to_string(i);
        const std::int64_t offset = tasks > 1 ? std::int64_t{spanDays} * (i - 1) / (tasks - 1) : 0;
        t.start = ScheduleTime{start.minutes + offset * 1440};
        t.finish = ScheduleTime{t.start->minutes + 9 * 60};
        s.tasks.push_back(t);
    }
    return s;
}

struct PaperCase {
    int paperSize;
    bool portrait;
    double width;
    double height;
};

class Paper : public ::testing::TestWithParam<PaperCase> {};

} // namespace

TEST_P(Paper, SizeAndOrientationFromTheSetup) {
    PageSetup setup;
    setup.paperSize = GetParam().paperSize;
    setup.portrait = GetParam().portrait;
    double width = 0, height = 0;
    GanttPageFit::paperOf(setup, width, height);
    EXPECT_EQ(width, GetParam().width);
    EXPECT_EQ(height, GetParam().height);
    const GanttPageFit fit = GanttPageFit::compute(scheduleOf(5, 10), {}, setup);
    // Paper too narrow for the table at full size takes a smaller scale.
    EXPECT_NEAR(fit.layout.options.pageWidth * fit.scale, GetParam().width, 1e-6);
    EXPECT_NEAR(fit.layout.options.pageHeight * fit.scale, GetParam().height, 1e-6);
    EXPECT_EQ(fit.scale < 1, GetParam().width < 500);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Paper,
                         ::testing::Values(PaperCase{PageSetup::A4, false, 842, 595},
                                           PaperCase{PageSetup::A4, true, 595, 842},
                                           PaperCase{PageSetup::A3, false, 1191, 842},
                                           PaperCase{PageSetup::A5, true, 420, 595},
                                           PaperCase{PageSetup::Letter, false, 792, 612},
                                           PaperCase{PageSetup::Legal, true, 612, 1008},
                                           PaperCase{PageSetup::Tabloid, false, 1224, 792},
                                           PaperCase{999, false, 842, 595})); // unknown: A4

namespace {

struct FitCase {
    const char* name;
    int tasks;
    int spanDays;
    std::optional<int> percent;
    std::optional<int> wide;
    std::optional<int> tall;
    double scaleLow; // the scale lies in [low, high]
    double scaleHigh;
    bool notice;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class Fit : public ::testing::TestWithParam<FitCase> {};

} // namespace

// Fitting scales the whole chart to the largest size (to a percent) that takes no more pages than
// asked, never below the smallest legible one, which is said.
TEST_P(Fit, ScalesTheWholeChartToThePagesAsked) {
    const auto& c = GetParam();
    PageSetup setup;
    setup.percentScale = c.percent;
    setup.pagesWide = c.wide;
    setup.pagesTall = c.tall;
    const Schedule schedule = scheduleOf(c.tasks, c.spanDays);
    const GanttPageFit fit = GanttPageFit::compute(schedule, {}, setup);
    EXPECT_GE(fit.scale, c.scaleLow);
    EXPECT_LE(fit.scale, c.scaleHigh);
    EXPECT_EQ(!fit.notice.empty(), c.notice) << fit.notice;
    // The layout is made for paper 1/scale the size, the margins as they are on the paper.
    EXPECT_NEAR(fit.layout.options.pageWidth * fit.scale, 842, 1e-6);
    EXPECT_NEAR(fit.layout.options.margin * fit.scale, 36, 1e-6);
    if (c.percent || c.notice)
        return;
    EXPECT_LE(GanttPageFit::pagesAcross(fit.layout), c.wide.value_or(1000));
    EXPECT_LE(GanttPageFit::pagesDown(fit.layout), c.tall.value_or(1000));
    if (fit.scale < 1) { // a percent larger would not fit
        PageSetup larger = setup;
        larger.percentScale = static_cast<int>(std::lround(fit.scale * 100)) + 1;
        const GanttLayout bigger = GanttPageFit::compute(schedule, {}, larger).layout;
        EXPECT_TRUE(GanttPageFit::pagesAcross(bigger) > c.wide.value_or(1000) ||
                    GanttPageFit::pagesDown(bigger) > c.tall.value_or(1000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Setups, Fit,
    ::testing::Values(FitCase{"AsItIs", 40, 10, {}, {}, {}, 1, 1, false},
                      FitCase{"HalfSize", 40, 10, 50, {}, {}, 0.5, 0.5, false},
                      FitCase{"Larger", 40, 10, 120, {}, {}, 1.2, 1.2, false},
                      FitCase{"AlreadyFits", 40, 10, {}, 1, 2, 1, 1, false},
                      FitCase{"FewerPagesDown", 300, 10, {}, {}, 8, 0.6, 0.99, false},
                      FitCase{"FewerPagesAcross", 12, 20000, {}, 3, {}, 0.6, 0.99, false},
                      FitCase{"TooManyRowsForOnePage", 300, 10, {}, {}, 1, 0.6, 0.6, true},
                      FitCase{"TooLongForOnePageAcross", 12, 20000, {}, 1, {}, 0.6, 0.6, true}),
    [](const ::testing::TestParamInfo<FitCase>& p) { return std::string(p.param.name); });
