#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One project schedule as the automation server prints it, whatever file it was read from.

// A wall-clock date and time as the project file holds it (no time zone): minutes since
// 1970-01-01 00:00.
struct ScheduleTime {
    // Calendar time, whatever the project's working time: a day is always 24 hours.
    static constexpr int MinutesPerHour = 60;
    static constexpr int MinutesPerDay = 24 * MinutesPerHour;
    static constexpr int MinutesPerWeek = 7 * MinutesPerDay;

    std::int64_t minutes = 0;

    static ScheduleTime fromParts(int year, int month, int day, int hour = 0, int minute = 0);
    // 00:00 of the day `day` days after 1970-01-01.
    static ScheduleTime fromDayNumber(std::int64_t day);
    void toParts(int& year, int& month, int& day, int& hour, int& minute) const;
    // The day that holds this time, as days since 1970-01-01 (earlier times count down).
    std::int64_t dayNumber() const;
    // 00:00 of the day that holds this time.
    ScheduleTime startOfDay() const;
    // The weekday of the day that holds this time: 0 Sunday ... 6 Saturday.
    int weekday() const;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the defaulted <=> for a 0
    friend auto operator<=>(const ScheduleTime&, const ScheduleTime&) = default;
};

enum class DurationUnit {
    Minutes,
    Hours,
    Days,
    Weeks,
    Months,
    ElapsedMinutes,
    ElapsedHours,
    ElapsedDays,
    ElapsedWeeks,
    ElapsedMonths,
};

struct ScheduleDuration {
    // Working time in tenths of a minute, as Project keeps it.
    std::int64_t tenthsOfMinute = 0;
    DurationUnit unit = DurationUnit::Days;
    bool estimated = false;
    friend bool operator==(const ScheduleDuration&, const ScheduleDuration&) = default;
};

// Numbered as Project numbers them.
enum class LinkType { FinishToFinish = 0, FinishToStart = 1, StartToFinish = 2, StartToStart = 3 };

struct ScheduleLink {
    int predecessorUniqueId = 0;
    LinkType type = LinkType::FinishToStart;
    // Lag in tenths of a minute (negative: lead) and the unit it is shown in.
    std::int64_t lagTenthsOfMinute = 0;
    DurationUnit lagUnit = DurationUnit::Days;
    friend bool operator==(const ScheduleLink&, const ScheduleLink&) = default;
};

struct ScheduleTask {
    int uniqueId = 0;
    int id = 0;
    // A blank row of the task table: it keeps its place and shows nothing.
    bool blank = false;
    std::string name;
    int outlineLevel = 1;
    bool summary = false;
    bool milestone = false;
    // Manually scheduled (Project 2010 on): start, finish and duration are the task's own.
    bool manual = false;
    std::optional<ScheduleTime> start;
    std::optional<ScheduleTime> finish;
    ScheduleDuration duration;
    int percentComplete = 0;
    std::vector<ScheduleLink> predecessors;

    // Where the task stands against its plan, as the file stores it; absent when the file holds
    // no value (never a made-up date). The baseline is the first one ("Baseline").
    std::optional<ScheduleTime> baselineStart;
    std::optional<ScheduleTime> baselineFinish;
    // Working time in tenths of a minute.
    std::optional<std::int64_t> baselineDuration;
    // As Project computed it when it saved the file; absent where the file does not keep it.
    std::optional<bool> critical;
    // Working time in tenths of a minute; negative when the task is late.
    std::optional<std::int64_t> totalSlack;
    std::optional<ScheduleTime> deadline;
    std::optional<ScheduleTime> actualStart;
    std::optional<ScheduleTime> actualFinish;
};

struct ScheduleResource {
    int uniqueId = 0;
    std::string name;
    friend bool operator==(const ScheduleResource&, const ScheduleResource&) = default;
};

// One resource working on one task.
struct ScheduleAssignment {
    int taskUniqueId = 0;
    int resourceUniqueId = 0;
    // 1.0 is 100 %.
    double units = 1.0;
    friend bool operator==(const ScheduleAssignment&, const ScheduleAssignment&) = default;
};

// Whole days from..to (both at 00:00, both included) that differ from the week's pattern.
struct CalendarException {
    ScheduleTime from;
    ScheduleTime to;
    bool working = false;
    friend bool operator==(const CalendarException&, const CalendarException&) = default;
};

// The project's base calendar, as far as the printed chart shows it: which days are worked.
struct ScheduleCalendar {
    // Indexed Sunday = 0 to Saturday = 6.
    std::array<bool, 7> workingDays{false, true, true, true, true, true, false};
    // Recurring exceptions are expanded by the readers into single ranges.
    std::vector<CalendarException> exceptions;

    // Whether the day that holds the time is a working day.
    bool isWorkingDay(ScheduleTime time) const;
    friend bool operator==(const ScheduleCalendar&, const ScheduleCalendar&) = default;
};

struct Schedule {
    // Project's working day and week when the file says nothing else.
    static constexpr int DefaultMinutesPerDay = 8 * ScheduleTime::MinutesPerHour;
    static constexpr int DefaultMinutesPerWeek = 5 * DefaultMinutesPerDay;

    std::string title;
    std::optional<ScheduleTime> projectStart;
    // Working minutes in a day and a week, for showing durations in days and weeks.
    int minutesPerDay = DefaultMinutesPerDay;
    int minutesPerWeek = DefaultMinutesPerWeek;
    int daysPerMonth = 20;
    // In task table order (by ID). The project summary task (ID 0, outline level 0) is kept when
    // the file has one; the printed chart leaves out rows of outline level 0.
    std::vector<ScheduleTask> tasks;
    std::vector<ScheduleResource> resources;
    std::vector<ScheduleAssignment> assignments;
    // Monday to Friday when the file has no calendar that can be read.
    ScheduleCalendar calendar;

    // The date progress is reported up to, and the date the file was worked on ("today").
    std::optional<ScheduleTime> statusDate;
    std::optional<ScheduleTime> currentDate;
};
