#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

// The benchmarks' schedule: a Project XML file of `tasks` tasks, every tenth a summary, every
// twenty-fifth a milestone, each but the summaries linked to the one before.
inline void writeBenchSchedule(const std::filesystem::path& file, int tasks) {
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
           "<Title>Benchmark schedule</Title><MinutesPerDay>480</MinutesPerDay>\n<Tasks>\n"
           "<Task><UID>0</UID><ID>0</ID><Name>Benchmark</Name><OutlineLevel>0</OutlineLevel>"
           "<Summary>1</Summary></Task>\n";
    for (int i = 1; i <= tasks; ++i) {
        const int day = 1 + (i * 7) % 150;
        const int month = 1 + day / 28;
        const int dom = 1 + day % 28;
        char start[32], finish[32];
        std::snprintf(start, sizeof start, "2025-%02d-%02dT08:00:00", month, dom);
        std::snprintf(finish, sizeof finish, "2025-%02d-%02dT17:00:00", month,
                      std::min(28, dom + 2));
        const bool summary = i % 10 == 1;
        out << "<Task><UID>" << i << "</UID><ID>" << i << "</ID><Name>Work package " << i
            << "</Name><OutlineLevel>" << (summary ? 1 : 2) << "</OutlineLevel><Summary>" << summary
            << "</Summary><Milestone>" << (i % 25 == 0) << "</Milestone><Start>" << start
            << "</Start><Finish>" << finish << "</Finish><Duration>PT24H0M0S</Duration>"
            << "<PercentComplete>" << (i * 13) % 101 << "</PercentComplete>";
        if (i > 1 && !summary)
            out << "<PredecessorLink><PredecessorUID>" << i - 1
                << "</PredecessorUID><Type>1</Type></PredecessorLink>";
        out << "</Task>\n";
    }
    out << "</Tasks>\n</Project>\n";
}
