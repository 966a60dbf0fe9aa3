#!/usr/bin/env python3
"""Writes the sample project files of data/Samples.

Each schedule is written out with dates worked out on the standard calendar (Monday to Friday,
08:00-12:00 and 13:00-17:00): a task starts on the working day after its predecessors finish
(plus any lag, in working days), a milestone sits at its predecessors' finish, a summary spans its
children. Three schedules become Microsoft Project XML (MSPDI, elements in the order of the
schema), one becomes MPX 4.0.

    tools/make_samples.py            # rewrites data/Samples
"""

import datetime as dt
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "Samples")
CREATED = "2027-01-11T09:00:00"

# A task: (outline level, name, working days, [predecessor or (predecessor, lag days)], resource)
# A summary has days None; a milestone has 0 days.

OFFICE_MOVE = dict(
    file="Office Move.xml",
    title="Office Move - Harbour Street to Riverside Park",
    company="Veskari Consulting",
    manager="Lena Marsh",
    author="Lena Marsh",
    start=dt.date(2027, 3, 1),
    resources=[("Facilities Manager", "FM", 55), ("IT Technician", "IT", 48),
               ("Removal Crew", "RC", 35), ("Office Administrator", "OA", 30)],
    tasks=[
        (1, "Planning", None, [], None),
        (2, "Agree move budget", 2, [], "Facilities Manager"),
        (2, "Survey new premises", 3, ["Agree move budget"], "Facilities Manager"),
        (2, "Draw seating plan", 3, ["Survey new premises"], "Office Administrator"),
        (2, "Select removal company", 4, ["Agree move budget"], "Facilities Manager"),
        (2, "Plan approved", 0, ["Draw seating plan", "Select removal company"], None),
        (1, "Preparing the new office", None, [], None),
        (2, "Install network cabling", 5, ["Plan approved"], "IT Technician"),
        (2, "Fit kitchen and meeting rooms", 6, ["Plan approved"], "Facilities Manager"),
        (2, "Order new furniture", 2, ["Plan approved"], "Office Administrator"),
        (2, "Furniture delivery", 1, [("Order new furniture", 10)], "Removal Crew"),
        (2, "Set up telephones and printers", 3, ["Install network cabling"], "IT Technician"),
        (2, "New office ready", 0, ["Fit kitchen and meeting rooms", "Furniture delivery",
                                     "Set up telephones and printers"], None),
        (1, "Packing", None, [], None),
        (2, "Issue packing crates", 1, ["Plan approved"], "Office Administrator"),
        (2, "Archive paper files", 4, ["Issue packing crates"], "Office Administrator"),
        (2, "Pack personal desks", 2, ["Archive paper files"], "Removal Crew"),
        (2, "Back up servers", 1, ["New office ready"], "IT Technician"),
        (1, "Moving weekend", None, [], None),
        (2, "Move servers and network gear", 1, ["Back up servers", "Pack personal desks"],
         "IT Technician"),
        (2, "Move crates and furniture", 2, ["Move servers and network gear"], "Removal Crew"),
        (2, "Unpack and connect workstations", 2, ["Move crates and furniture"], "IT Technician"),
        (2, "Office open for business", 0, ["Unpack and connect workstations"], None),
        (1, "Closing the old office", None, [], None),
        (2, "Clean and repair old premises", 3, ["Office open for business"], "Removal Crew"),
        (2, "Return keys to landlord", 1, ["Clean and repair old premises"],
         "Facilities Manager"),
        (2, "Redirect post and update address", 1, ["Office open for business"],
         "Office Administrator"),
        (2, "Move complete", 0, ["Return keys to landlord", "Redirect post and update address"],
         None),
    ],
)

WEBSITE_LAUNCH = dict(
    file="Website Launch.xml",
    title="Website Launch - Spring Collection Shop",
    company="Veskari Consulting",
    manager="Tomas Berg",
    author="Tomas Berg",
    start=dt.date(2027, 4, 5),
    resources=[("Project Lead", "PL", 70), ("Designer", "DE", 60), ("Developer", "DV", 65),
               ("Copywriter", "CW", 45), ("Tester", "TE", 50)],
    tasks=[
        (1, "Discovery", None, [], None),
        (2, "Kick-off workshop", 1, [], "Project Lead"),
        (2, "Interview stakeholders", 3, ["Kick-off workshop"], "Project Lead"),
        (2, "Review competitor sites", 2, ["Kick-off workshop"], "Designer"),
        (2, "Write requirements", 3, ["Interview stakeholders", "Review competitor sites"],
         "Project Lead"),
        (2, "Requirements signed off", 0, ["Write requirements"], None),
        (1, "Design", None, [], None),
        (2, "Site map and navigation", 2, ["Requirements signed off"], "Designer"),
        (2, "Wireframes", 4, ["Site map and navigation"], "Designer"),
        (2, "Visual design", 5, ["Wireframes"], "Designer"),
        (2, "Design review", 1, ["Visual design"], "Project Lead"),
        (2, "Design approved", 0, ["Design review"], None),
        (1, "Content", None, [], None),
        (2, "Product descriptions", 6, ["Requirements signed off"], "Copywriter"),
        (2, "About and contact pages", 2, ["Product descriptions"], "Copywriter"),
        (2, "Product photography", 4, ["Requirements signed off"], "Designer"),
        (2, "Content ready", 0, ["About and contact pages", "Product photography"], None),
        (1, "Build", None, [], None),
        (2, "Development", None, [], None),
        (3, "Set up hosting and domain", 1, ["Requirements signed off"], "Developer"),
        (3, "Page templates", 6, ["Design approved", "Set up hosting and domain"], "Developer"),
        (3, "Shop catalogue and cart", 8, ["Page templates"], "Developer"),
        (3, "Payment provider integration", 4, ["Shop catalogue and cart"], "Developer"),
        (2, "Load content", 2, ["Page templates", "Content ready"], "Copywriter"),
        (2, "Build complete", 0, ["Payment provider integration", "Load content"], None),
        (1, "Testing", None, [], None),
        (2, "Functional testing", 4, ["Build complete"], "Tester"),
        (2, "Browser and mobile testing", 3, ["Build complete"], "Tester"),
        (2, "Fix defects", 4, ["Functional testing", "Browser and mobile testing"], "Developer"),
        (2, "Load test checkout", 1, ["Fix defects"], "Tester"),
        (1, "Launch", None, [], None),
        (2, "Go/no-go meeting", 1, ["Load test checkout"], "Project Lead"),
        (2, "Switch DNS to new site", 1, ["Go/no-go meeting"], "Developer"),
        (2, "Website live", 0, ["Switch DNS to new site"], None),
        (2, "Monitor first week", 5, ["Website live"], "Developer"),
        (2, "Project review", 1, ["Monitor first week"], "Project Lead"),
    ],
)

GARAGE = dict(
    file="Garage Construction.xml",
    title="Double Garage with Workshop - 14 Elm Road",
    company="Berg & Marsh Builders",
    manager="Ola Nyberg",
    author="Ola Nyberg",
    start=dt.date(2027, 5, 3),
    resources=[("Site Foreman", "SF", 52), ("Groundworks Crew", "GC", 40),
               ("Bricklayer", "BL", 42), ("Carpenter", "CA", 42), ("Electrician", "EL", 50),
               ("Roofer", "RO", 44)],
    tasks=[
        (1, "Approvals", None, [], None),
        (2, "Planning permission submitted", 1, [], "Site Foreman"),
        (2, "Building regulations approval", 10, ["Planning permission submitted"],
         "Site Foreman"),
        (2, "Permits granted", 0, ["Building regulations approval"], None),
        (1, "Site preparation", None, [], None),
        (2, "Set up site fencing", 1, ["Permits granted"], "Groundworks Crew"),
        (2, "Clear and level ground", 2, ["Set up site fencing"], "Groundworks Crew"),
        (2, "Mark out foundations", 1, ["Clear and level ground"], "Site Foreman"),
        (1, "Foundations", None, [], None),
        (2, "Dig foundation trenches", 2, ["Mark out foundations"], "Groundworks Crew"),
        (2, "Building control inspection", 1, ["Dig foundation trenches"], "Site Foreman"),
        (2, "Pour concrete footings", 1, ["Building control inspection"], "Groundworks Crew"),
        (2, "Lay blockwork to damp course", 2, [("Pour concrete footings", 3)], "Bricklayer"),
        (2, "Lay floor slab", 2, ["Lay blockwork to damp course"], "Groundworks Crew"),
        (2, "Foundations complete", 0, ["Lay floor slab"], None),
        (1, "Structure", None, [], None),
        (2, "Walls", None, [], None),
        (3, "Build outer walls", 6, [("Foundations complete", 5)], "Bricklayer"),
        (3, "Fit door and window lintels", 1, ["Build outer walls"], "Bricklayer"),
        (3, "Build workshop partition", 2, ["Build outer walls"], "Bricklayer"),
        (2, "Roof", None, [], None),
        (3, "Fit roof trusses", 2, ["Fit door and window lintels"], "Carpenter"),
        (3, "Fit felt and battens", 1, ["Fit roof trusses"], "Roofer"),
        (3, "Lay roof tiles", 3, ["Fit felt and battens"], "Roofer"),
        (3, "Fit gutters and downpipes", 1, ["Lay roof tiles"], "Roofer"),
        (2, "Weathertight", 0, ["Fit gutters and downpipes", "Build workshop partition"], None),
        (1, "Fitting out", None, [], None),
        (2, "Install up-and-over door", 1, ["Weathertight"], "Carpenter"),
        (2, "Fit workshop window and side door", 1, ["Weathertight"], "Carpenter"),
        (2, "First fix electrics", 2, ["Weathertight"], "Electrician"),
        (2, "Plaster workshop walls", 3, ["First fix electrics"], "Bricklayer"),
        (2, "Second fix electrics", 1, ["Plaster workshop walls"], "Electrician"),
        (2, "Build workbench and shelving", 2, ["Plaster workshop walls"], "Carpenter"),
        (1, "Completion", None, [], None),
        (2, "Lay driveway", 3, ["Install up-and-over door"], "Groundworks Crew"),
        (2, "Final building control inspection", 1,
         ["Second fix electrics", "Build workbench and shelving", "Lay driveway",
          "Fit workshop window and side door"], "Site Foreman"),
        (2, "Clear site", 1, ["Final building control inspection"], "Groundworks Crew"),
        (2, "Handover to owner", 0, ["Clear site"], None),
    ],
)

TRADE_SHOW = dict(
    file="Trade Show Exhibit.mpx",
    title="Trade Show Exhibit - Nordic Print Expo",
    company="Veskari Consulting",
    manager="Mira Holm",
    author="Mira Holm",
    start=dt.date(2027, 8, 2),
    resources=[],
    tasks=[
        (1, "Booking", None, [], None),
        (2, "Choose show and budget", 2, [], None),
        (2, "Book stand space", 1, ["Choose show and budget"], None),
        (2, "Book hotel and travel", 1, ["Book stand space"], None),
        (2, "Stand booked", 0, ["Book stand space"], None),
        (1, "Stand", None, [], None),
        (2, "Brief stand designer", 1, ["Stand booked"], None),
        (2, "Stand design", 8, ["Brief stand designer"], None),
        (2, "Approve design", 1, ["Stand design"], None),
        (2, "Build stand", 10, ["Approve design"], None),
        (2, "Print banners and graphics", 4, ["Approve design"], None),
        (2, "Stand ready for shipping", 0, ["Build stand", "Print banners and graphics"], None),
        (1, "Marketing", None, [], None),
        (2, "Write product leaflets", 4, ["Stand booked"], None),
        (2, "Print leaflets", 3, ["Write product leaflets"], None),
        (2, "Invite customers", 2, ["Write product leaflets"], None),
        (2, "Prepare live demonstration", 5, ["Stand booked"], None),
        (1, "At the show", None, [], None),
        (2, "Ship stand and materials", 2, ["Stand ready for shipping", "Print leaflets"], None),
        (2, "Set up stand", 1, ["Ship stand and materials"], None),
        (2, "Show opens", 0, ["Set up stand", "Prepare live demonstration",
                              "Invite customers", "Book hotel and travel"], None),
        (2, "Staff the stand", 3, ["Show opens"], None),
        (2, "Dismantle and ship back", 1, ["Staff the stand"], None),
        (1, "Follow-up", None, [], None),
        (2, "Enter leads into CRM", 2, ["Staff the stand"], None),
        (2, "Send follow-up offers", 3, ["Enter leads into CRM"], None),
        (2, "Show review", 0, ["Send follow-up offers", "Dismantle and ship back"], None),
    ],
)


def working_days(start):
    """Date of working-day index n, counted from the project start (a working day)."""
    cache = [start]

    def day(n):
        while len(cache) <= n:
            d = cache[-1] + dt.timedelta(days=1)
            while d.weekday() >= 5:
                d += dt.timedelta(days=1)
            cache.append(d)
        return cache[n]
    return day


class Task:
    pass


def schedule(project):
    """Works out outline numbers, summaries and dates. Moments are (working day, 0 = 08:00 or
    1 = 17:00)."""
    tasks = []
    by_name = {}
    counters = []
    for row, (level, name, days, preds, resource) in enumerate(project["tasks"], start=1):
        t = Task()
        t.uid = t.id = row
        t.level, t.name, t.days, t.resource = level, name, days, resource
        t.preds = [(p, 0) if isinstance(p, str) else p for p in preds]
        del counters[level:]
        while len(counters) < level:
            counters.append(0)
        counters[level - 1] += 1
        t.outline = ".".join(str(c) for c in counters)
        assert name not in by_name, name
        by_name[name] = t
        tasks.append(t)
    for i, t in enumerate(tasks):
        t.summary = i + 1 < len(tasks) and tasks[i + 1].level > t.level
        assert t.summary == (t.days is None), t.name
        t.milestone = t.days == 0
        t.children = []
        for later in tasks[i + 1:]:
            if later.level <= t.level:
                break
            t.children.append(later)
    for t in tasks:
        if t.summary:
            continue
        start = (0, 0)
        for name, lag in t.preds:
            p = by_name[name]
            assert p.id < t.id, (t.name, name)
            d, at = p.finish
            follow = (d + 1 + lag, 0) if at == 1 else (d + lag, 0)
            start = max(start, follow)
        if t.milestone:
            assert all(lag == 0 for _, lag in t.preds), t.name
            t.start = t.finish = max([by_name[n].finish for n, _ in t.preds] or [(0, 0)])
        else:
            t.start = start
            t.finish = (start[0] + t.days - 1, 1)
    for t in reversed(tasks):
        if t.summary:
            t.start = min(c.start for c in t.children)
            t.finish = max(c.finish for c in t.children)
            t.days = t.finish[0] - t.start[0] + (1 if t.finish[1] == 1 else 0)
            if t.start[1] == 1:
                t.days -= 1
    for t in tasks:
        t.work_hours = 8 * t.days if t.resource and not t.summary else 0
    for t in reversed(tasks):
        if t.summary:
            t.work_hours = sum(c.work_hours for c in t.children if not c.summary)
    return tasks, by_name


def mspdi(project):
    tasks, by_name = schedule(project)
    day = working_days(project["start"])

    def stamp(moment):
        d, at = moment
        return day(d).isoformat() + ("T17:00:00" if at else "T08:00:00")

    def hours(h):
        return "PT%dH0M0S" % h

    first = min(t.start for t in tasks)
    last = max(t.finish for t in tasks)
    total_days = last[0] - first[0] + 1
    lines = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
             '<Project xmlns="http://schemas.microsoft.com/project">']

    def put(indent, tag, value):
        lines.append("\t" * indent + "<%s>%s</%s>" % (tag, escape(str(value)), tag))

    header = [
        ("SaveVersion", 14), ("Name", project["file"]), ("Title", project["title"]),
        ("Company", project["company"]), ("Manager", project["manager"]),
        ("Author", project["author"]), ("CreationDate", CREATED), ("LastSaved", CREATED),
        ("ScheduleFromStart", 1), ("StartDate", stamp(first)), ("FinishDate", stamp(last)),
        ("FYStartDate", 1), ("CriticalSlackLimit", 0), ("CurrencyDigits", 2),
        ("CurrencySymbol", "$"), ("CurrencyCode", "USD"), ("CurrencySymbolPosition", 0),
        ("CalendarUID", 1), ("DefaultStartTime", "08:00:00"),
        ("DefaultFinishTime", "17:00:00"), ("MinutesPerDay", 480), ("MinutesPerWeek", 2400),
        ("DaysPerMonth", 20), ("DefaultTaskType", 0), ("DefaultFixedCostAccrual", 3),
        ("DefaultStandardRate", 0), ("DefaultOvertimeRate", 0), ("DurationFormat", 7),
        ("WorkFormat", 2), ("EditableActualCosts", 0), ("HonorConstraints", 0),
        ("InsertedProjectsLikeSummary", 1), ("MultipleCriticalPaths", 0),
        ("NewTasksEffortDriven", 0), ("NewTasksEstimated", 1), ("SplitsInProgressTasks", 1),
        ("SpreadActualCost", 0), ("SpreadPercentComplete", 0), ("TaskUpdatesResource", 1),
        ("FiscalYearStart", 0), ("WeekStartDay", 1), ("MoveCompletedEndsBack", 0),
        ("MoveRemainingStartsBack", 0), ("MoveRemainingStartsForward", 0),
        ("MoveCompletedEndsForward", 0), ("BaselineForEarnedValue", 0),
        ("AutoAddNewResourcesAndTasks", 1), ("CurrentDate", stamp(first)),
        ("MicrosoftProjectServerURL", 1), ("Autolink", 0), ("NewTaskStartDate", 0),
        ("DefaultTaskEVMethod", 0), ("ProjectExternallyEdited", 0),
        ("ExtendedCreationDate", "1984-01-01T00:00:00"), ("ActualsInSync", 0),
        ("RemoveFileProperties", 0), ("AdminProject", 0),
    ]
    for tag, value in header:
        put(1, tag, value)

    lines.append("\t<Calendars>")
    lines.append("\t\t<Calendar>")
    put(3, "UID", 1)
    put(3, "Name", "Standard")
    put(3, "IsBaseCalendar", 1)
    put(3, "BaseCalendarUID", -1)
    lines.append("\t\t\t<WeekDays>")
    for day_type in range(1, 8):
        lines.append("\t\t\t\t<WeekDay>")
        put(5, "DayType", day_type)
        working = 2 <= day_type <= 6
        put(5, "DayWorking", 1 if working else 0)
        if working:
            lines.append("\t\t\t\t\t<WorkingTimes>")
            for start, finish in (("08:00:00", "12:00:00"), ("13:00:00", "17:00:00")):
                lines.append("\t\t\t\t\t\t<WorkingTime>")
                put(7, "FromTime", start)
                put(7, "ToTime", finish)
                lines.append("\t\t\t\t\t\t</WorkingTime>")
            lines.append("\t\t\t\t\t</WorkingTimes>")
        lines.append("\t\t\t\t</WeekDay>")
    lines.append("\t\t\t</WeekDays>")
    lines.append("\t\t</Calendar>")
    lines.append("\t</Calendars>")

    project_task = Task()
    project_task.uid = project_task.id = 0
    project_task.name = project["title"]
    project_task.level, project_task.outline = 0, "0"
    project_task.start, project_task.finish = first, last
    project_task.days, project_task.summary, project_task.milestone = total_days, True, False
    project_task.work_hours = sum(t.work_hours for t in tasks if not t.summary)
    project_task.preds = []

    lines.append("\t<Tasks>")
    for t in [project_task] + tasks:
        lines.append("\t\t<Task>")
        fields = [
            ("UID", t.uid), ("ID", t.id), ("Name", t.name), ("Type", 1 if t.summary else 0),
            ("IsNull", 0), ("CreateDate", CREATED), ("WBS", t.outline),
            ("OutlineNumber", t.outline), ("OutlineLevel", t.level), ("Priority", 500),
            ("Start", stamp(t.start)), ("Finish", stamp(t.finish)),
            ("Duration", hours(8 * t.days)), ("DurationFormat", 7),
            ("Work", hours(t.work_hours)), ("ResumeValid", 0), ("EffortDriven", 0),
            ("Recurring", 0), ("OverAllocated", 0), ("Estimated", 0),
            ("Milestone", 1 if t.milestone else 0), ("Summary", 1 if t.summary else 0),
            ("IsSubproject", 0), ("IsSubprojectReadOnly", 0), ("ExternalTask", 0),
            ("FixedCost", 0), ("FixedCostAccrual", 3), ("PercentComplete", 0),
            ("PercentWorkComplete", 0), ("ActualDuration", hours(0)),
            ("RemainingDuration", hours(8 * t.days)), ("ConstraintType", 0),
            ("CalendarUID", -1), ("LevelAssignments", 1), ("LevelingCanSplit", 1),
            ("LevelingDelay", 0), ("LevelingDelayFormat", 8), ("IgnoreResourceCalendar", 0),
            ("HideBar", 0), ("Rollup", 0), ("EarnedValueMethod", 0),
        ]
        for tag, value in fields:
            put(3, tag, value)
            if tag == "EarnedValueMethod":
                for name, lag in t.preds:
                    lines.append("\t\t\t<PredecessorLink>")
                    put(4, "PredecessorUID", by_name[name].uid)
                    put(4, "Type", 1)  # finish-to-start
                    put(4, "CrossProject", 0)
                    put(4, "LinkLag", lag * 4800)  # tenths of a minute
                    put(4, "LagFormat", 7)
                    lines.append("\t\t\t</PredecessorLink>")
        lines.append("\t\t</Task>")
    lines.append("\t</Tasks>")

    resources = project["resources"]
    lines.append("\t<Resources>")
    for uid, (name, initials, rate) in enumerate(resources, start=1):
        lines.append("\t\t<Resource>")
        for tag, value in [("UID", uid), ("ID", uid), ("Name", name), ("Type", 1),
                           ("IsNull", 0), ("Initials", initials), ("MaxUnits", "1.00"),
                           ("StandardRate", rate), ("StandardRateFormat", 2),
                           ("OvertimeRate", 0), ("OvertimeRateFormat", 2),
                           ("CreationDate", CREATED)]:
            put(3, tag, value)
        lines.append("\t\t</Resource>")
    lines.append("\t</Resources>")

    resource_uid = {name: uid for uid, (name, _, _) in enumerate(resources, start=1)}
    lines.append("\t<Assignments>")
    assignment = 0
    for t in tasks:
        if not t.resource or t.summary or t.milestone:
            continue
        assignment += 1
        lines.append("\t\t<Assignment>")
        for tag, value in [("UID", assignment), ("TaskUID", t.uid),
                           ("ResourceUID", resource_uid[t.resource]),
                           ("PercentWorkComplete", 0), ("Finish", stamp(t.finish)),
                           ("RemainingWork", hours(t.work_hours)), ("Start", stamp(t.start)),
                           ("Units", 1), ("Work", hours(t.work_hours))]:
            put(3, tag, value)
        lines.append("\t\t</Assignment>")
    lines.append("\t</Assignments>")
    lines.append("</Project>")
    return "\n".join(lines) + "\n"


def mpx(project):
    tasks, by_name = schedule(project)
    day = working_days(project["start"])

    def date(moment):
        d = day(moment[0])
        return d.strftime("%a %d/%m/%y")

    def field(value):
        value = str(value)
        return '"%s"' % value if "," in value else value

    first = min(t.start for t in tasks)
    last = max(t.finish for t in tasks)
    total = last[0] - first[0] + 1
    out = ["MPX,Microsoft Project for Windows,4.0,ANSI",
           '10,$,0,2,",",.',
           "11,2,0,1,8.00,40.00,$0.00/h,$0.00/h,1,1",
           "12,1,1,480,/,:,,,9",
           "20,Standard,0,1,1,1,1,1,0",
           "25,1"]
    out += ["25,%d,08:00,12:00,13:00,17:00" % d for d in range(2, 7)]
    out.append("25,7")
    out.append(",".join(field(v) for v in [
        30, project["title"], project["company"], project["manager"], "Standard",
        date(first), date(last), 0, date(first), "", "$0.00", "$0.00", "$0.00", "0h", "0h",
        "0h", "0%", "%dd" % total, "0d", "0d", "0%", "NA", "NA", "NA", "NA", "0d", "0d",
        project["title"], project["author"], ""]))
    columns = [("ID", 90), ("Unique ID", 98), ("Name", 1), ("Duration", 40),
               ("Outline Level", 3), ("Predecessors", 70), ("Start", 50), ("Finish", 51),
               ("% Complete", 44), ("Constraint Type", 91), ("WBS", 2), ("Priority", 95),
               ("Milestone", 81), ("Summary", 120)]
    out.append("60," + ",".join(name for name, _ in columns))
    out.append("61," + ",".join(str(code) for _, code in columns))
    rows = [(0, 0, project["title"], "%dd" % total, 0, "", date(first), date(last), "0%",
             "As Soon As Possible", "0", "Medium", "No", "Yes")]
    for t in tasks:
        preds = ",".join(str(by_name[n].id) + ("FS+%dd" % lag if lag else "")
                         for n, lag in t.preds)
        rows.append((t.id, t.uid, t.name, "%dd" % t.days, t.level, preds, date(t.start),
                     date(t.finish), "0%", "As Soon As Possible", t.outline, "Medium",
                     "Yes" if t.milestone else "No", "Yes" if t.summary else "No"))
    for row in rows:
        out.append("70," + ",".join(field(v) for v in row))
    return "\n".join(out) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    for project in (OFFICE_MOVE, WEBSITE_LAUNCH, GARAGE):
        with open(os.path.join(OUT, project["file"]), "w", encoding="utf-8", newline="\n") as f:
            f.write(mspdi(project))
    with open(os.path.join(OUT, TRADE_SHOW["file"]), "w", encoding="ascii", newline="\n") as f:
        f.write(mpx(TRADE_SHOW))


if __name__ == "__main__":
    main()
