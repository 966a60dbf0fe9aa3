// What the printed PDF carries: names in every script with their glyphs, the page count in the
// foot.
#include "support/PdfText.h"

#include "gantt/GanttPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

Schedule scheduleNamed(const std::vector<std::string>& names) {
    Schedule s;
    s.title = "Scripts";
    ScheduleTask summary;
    summary.outlineLevel = 0;
    s.tasks.push_back(summary);
    int id = 0;
    for (const auto& name : names) {
        ScheduleTask t;
        t.id = t.uniqueId = ++id;
        t.name = name;
        t.start = ScheduleTime::fromParts(2024, 3, 4 + id, 8);
        t.finish = ScheduleTime::fromParts(2024, 3, 4 + id, 17);
        s.tasks.push_back(t);
    }
    return s;
}

} // namespace

// Names in Chinese, Japanese, Cyrillic, Greek, Arabic and Hebrew print with their own glyphs (a
// font that has them stands in for Liberation Sans), so the PDF's text gives them back. Arabic
// comes back in its joined letter forms, which compatibility normalization undoes.
TEST(GanttPrinter, NamesInEveryScriptPrintWithTheirGlyphs) {
    const std::vector<std::string> names = {"施工准备",  "基礎工事の開始", "Монтаж кровли",
                                            "Θεμελίωση", "أعمال الحفر",    "עבודות עפר"};
    QTemporaryDir folder;
    const QString pdf = folder.filePath("scripts.pdf");
    ASSERT_EQ(GanttPrinter::printPdf(scheduleNamed(names), "scripts.xml", pdf.toStdString(), {}),
              1);
    const QString text = pdfText(pdf).normalized(QString::NormalizationForm_KC);
    ASSERT_FALSE(text.isEmpty());
    for (const auto& name : names) {
        // Right-to-left text may come back in either order of its words; each word is there.
        for (const QString& word : QString::fromStdString(name).split(QChar(' ')))
            EXPECT_TRUE(text.contains(word)) << name;
    }
    EXPECT_TRUE(text.contains("Page 1 of 1"));
}
