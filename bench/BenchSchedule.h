#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

// The benchmarks' schedule: a Project XML file of `tasks` tasks, every tenth a summary, every
// twenty-fifth a milestone, each but the summaries linked to the one before. With resources, it
// also holds 20 resources and 500 assignments of them, 200 more links of every type with lags
// and leads, and a calendar with exceptions, single and recurring. With status, every task also
// has a baseline a day earlier, its slack and critical flag, every twentieth a deadline, and the
// project a status date.
inline void writeBenchSchedule(const std::filesystem::path& file, int tasks,
                               bool withResources = false, bool withStatus = false) {
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
           "<Title>Benchmark schedule</Title><MinutesPerDay>480</MinutesPerDay>\n";
    if (withStatus)
        out << "<StatusDate>2025-03-14T17:00:00</StatusDate>\n";
    if (withResources) {
        out << "<CalendarUID>1</CalendarUID><Calendars><Calendar><UID>1</UID><Name>Standard</Name>"
               "<BaseCalendarUID>-1</BaseCalendarUID><Exceptions>";
        for (int month = 1; month <= 12; ++month)
            out << "<Exception><TimePeriod><FromDate>2025-" << (month < 10 ? "0" : "") << month
                << "-10T00:00:00</FromDate><ToDate>2025-" << (month < 10 ? "0" : "") << month
                << "-11T23:59:00</ToDate></TimePeriod><Type>1</Type><DayWorking>0</DayWorking>"
                   "</Exception>";
        out << "<Exception><TimePeriod><FromDate>2025-01-01T00:00:00</FromDate><ToDate>"
               "2025-12-31T23:59:00</ToDate></TimePeriod><Occurrences>52</Occurrences><Type>6"
               "</Type><Period>1</Period><DaysOfWeek>32</DaysOfWeek><DayWorking>0</DayWorking>"
               "</Exception></Exceptions></Calendar></Calendars>\n";
    }
    out << "<Tasks>\n"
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
        if (withStatus) {
            std::snprintf(start, sizeof start, "2025-%02d-%02dT08:00:00", month,
                          std::max(1, dom - 1));
            std::snprintf(finish, sizeof finish, "2025-%02d-%02dT17:00:00", month,
                          std::min(28, dom + 1));
            out << "<Critical>" << (i % 3 == 0) << "</Critical><TotalSlack>"
                << (i % 3 == 0 ? 0 : 4800 * (i % 7)) << "</TotalSlack><Baseline><Number>0</Number>"
                << "<Start>" << start << "</Start><Finish>" << finish
                << "</Finish><Duration>PT24H0M0S</Duration></Baseline>";
            if (i % 20 == 0)
                out << "<Deadline>" << finish << "</Deadline>";
        }
        if (i > 1 && !summary)
            out << "<PredecessorLink><PredecessorUID>" << i - 1
                << "</PredecessorUID><Type>1</Type></PredecessorLink>";
        // 200 more links, of all four types, with lags and leads, some across many rows.
        if (withResources && i > 100 && i % 2 == 0)
            out << "<PredecessorLink><PredecessorUID>" << i - 2 - (i * 7) % 37
                << "</PredecessorUID><Type>" << (i / 2) % 4 << "</Type><LinkLag>"
                << ((i / 2) % 3 - 1) * 4800 << "</LinkLag><LagFormat>7</LagFormat>"
                << "</PredecessorLink>";
        out << "</Task>\n";
    }
    out << "</Tasks>\n";
    if (withResources) {
        out << "<Resources>";
        for (int r = 1; r <= 20; ++r)
            out << "<Resource><UID>" << r << "</UID><ID>" << r << "</ID><Name>Crew " << r
                << "</Name></Resource>";
        out << "</Resources>\n<Assignments>";
        for (int a = 0; a < 500; ++a)
            out << "<Assignment><UID>" << a + 1 << "</UID><TaskUID>" << 1 + a % tasks
                << "</TaskUID><ResourceUID>" << 1 + (a * 7) % 20 << "</ResourceUID><Units>"
                << (a % 3 == 0 ? "0.5" : "1") << "</Units></Assignment>";
        out << "</Assignments>\n";
    }
    out << "</Project>\n";
}
