// The Group Schedule: its list of groups, Define Group, its boxes, and its pages of group
// headings and rows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ReportFixture.h"
#include "printing/PGSetup.h"
#include "printing/SortSel.h"
#include "reports/Group.h"
#include "support/Golden.h"

namespace tavrin::test {
namespace {

class GroupTest : public ReportFixture {
protected:
    ReportSettingsRecord& Block() { return files->ScheduleProps.ReportSettings[kGroupScheduleBlock]; }
    void DefineGroup(int g, int query)
    {
        GroupRecord r;
        ASSERT_TRUE(files->ReadRecord(FileNo::Groups, g, r));
        r.QueryNumber = static_cast<Int16>(query);
        ASSERT_TRUE(files->WriteRecord(FileNo::Groups, g, r));
    }
    int StoredGroup(int g)
    {
        GroupRecord r;
        EXPECT_TRUE(files->ReadRecord(FileNo::Groups, g, r));
        return r.QueryNumber;
    }
    void TwoGroupsOfEveryone()
    {
        PutQuery(5, QStringLiteral("Everyone"), {}, true);
        PutQuery(6, QStringLiteral("All"), {}, true);
        DefineGroup(1, 5);
        DefineGroup(2, 6);
    }
    // Lines of names alone, sorted by one key.
    void NamesSortedBy(int key)
    {
        Block().Options[20] = kReportDefaultsSet;
        Block().Title = "Group Schedule";
        Block().FontName = "Arial";
        Block().FontSize = 10;
        for (int k = 1; k <= 6; ++k) Block().Options[k] = 0;
        for (int k = 10; k <= 14; ++k) Block().Options[k] = 0;
        Block().Options[10] = static_cast<Int16>(key);
    }
    // Names of day columns by "group day" ("12": the first group's second day), each column's
    // names in one text so that a failure reads plainly.
    using Columns = std::map<std::string, std::string>;
    static Columns Joined(const std::map<QString, QStringList>& columns)
    {
        Columns out;
        for (const auto& [key, names] : columns)
            out[key.toStdString()] = names.join(QStringLiteral(", ")).toStdString();
        return out;
    }
    // The names of each group's day columns as drawn: a heading starts a group, the left edge of a
    // line tells its day.
    static Columns DrawnDays(const QString& dump)
    {
        std::set<int> lefts;
        int group = 0;
        std::vector<std::tuple<int, int, QString>> lines;  // group, left edge, name
        for (const QString& line : dump.split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.size() < 7 || f[0] != QLatin1String("DrawText")) continue;
            if (f[5] == QLatin1String("256")) ++group;
            if (f[5] != QLatin1String("32")) continue;
            lefts.insert(f[1].toInt());
            const qsizetype q = line.indexOf(QLatin1Char('"'));
            lines.emplace_back(group, f[1].toInt(), line.mid(q + 1, line.size() - q - 2).trimmed());
        }
        std::map<QString, QStringList> drawn;
        for (const auto& [g, left, name] : lines) {
            const auto day = std::distance(lefts.begin(), lefts.find(left)) + 1;
            drawn[QString::number(g) + QString::number(day)] << name;
        }
        return Joined(drawn);
    }
};

TEST_F(GroupTest, TheGroupListAndDefineGroup)
{
    PutQuery(5, QStringLiteral("Days"), {1});
    PutQuery(6, QStringLiteral("Evenings"), {2});
    DefineGroup(3, 150);  // no such query: undefined
    {
        Group dlg(Context());
        ASSERT_EQ(dlg.List1->count(), 99);
        EXPECT_EQ(dlg.List1->item(0)->text(), QStringLiteral("01 - undefined"));
        EXPECT_EQ(dlg.List1->item(2)->text(), QStringLiteral("03 - undefined"));
        EXPECT_EQ(dlg.List1->item(98)->text(), QStringLiteral("99 - undefined"));
        EXPECT_EQ(dlg.List1->currentRow(), 0);
        EXPECT_FALSE(dlg.Command1->isEnabled());
        EXPECT_FALSE(dlg.Command6->isEnabled());
        EXPECT_EQ(Block().Title.str(), QStringLiteral("Group Schedule"));

        // Group 5 gets query 6 from the button, preset to its own query.
        files->ScheduleModified = false;
        dlg.List1->setCurrentRow(4);
        picks = {6};
        dlg.Command3->click();
        EXPECT_EQ(dlg.List1->item(4)->text(), QStringLiteral("05 - Evenings"));
        EXPECT_EQ(StoredGroup(5), 6);
        EXPECT_TRUE(files->ScheduleModified);
        EXPECT_TRUE(dlg.Command1->isEnabled());
        // A double-click and Enter define the chosen group too.
        dlg.List1->setCurrentRow(1);
        picks = {5, std::nullopt};
        emit dlg.List1->itemDoubleClicked(dlg.List1->item(1));
        EXPECT_EQ(dlg.List1->item(1)->text(), QStringLiteral("02 - Days"));
        files->ScheduleModified = false;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dlg.List1, &enter);
        EXPECT_FALSE(files->ScheduleModified);  // cancelled
        EXPECT_EQ(presets, (std::vector<int>{0, 0, 5}));
    }
    Group dlg(Context());
    EXPECT_EQ(dlg.List1->item(1)->text(), QStringLiteral("02 - Days"));
    // "[none]" undefines it; with no group left, nothing can be printed.
    for (int row : {1, 4}) {
        dlg.List1->setCurrentRow(row);
        picks = {0};
        dlg.Command3_Click();
    }
    EXPECT_EQ(dlg.List1->item(4)->text(), QStringLiteral("05 - undefined"));
    EXPECT_EQ(StoredGroup(5), 0);
    EXPECT_FALSE(dlg.Command1->isEnabled());
}

TEST_F(GroupTest, BoxesAndReportSetup)
{
    Tag(1, 10);
    Group dlg(Context());
    EXPECT_EQ(dlg.DayCount, 7);
    EXPECT_EQ(dlg.NumDays->text(), QStringLiteral("7"));
    dlg.NumDays->setText(QStringLiteral("8"));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].prompt, QStringLiteral("Number of days cannot be greater than 7."));
    EXPECT_EQ(dlg.NumDays->text(), QStringLiteral("7"));
    dlg.NumDays->setText(QStringLiteral("0"));
    EXPECT_EQ(msg.Last(), QStringLiteral("Number of days must be greater than zero."));

    const auto pGSetupWait = OnNextDialog<PGSetup>([](PGSetup* s) {
        EXPECT_EQ(s->Shade1->text(), QStringLiteral("Days of Week"));
        EXPECT_EQ(s->Shade2->text(), QStringLiteral("Group Headings"));
        EXPECT_FALSE(s->Shade2->isHidden());
        EXPECT_TRUE(s->UseScreenFont->isHidden());
        s->Command5_Click();
    });
    dlg.Command5_Click();
}

TEST_F(GroupTest, CopiesBelowOnePrintOneCopy)
{
    PutQuery(5, QStringLiteral("Days"), {1});
    DefineGroup(1, 5);
    Group dlg(Context());
    dlg.Copies->setText(QStringLiteral("0"));
    dlg.Command1_Click();
    EXPECT_EQ(dlg.Copies->text(), QStringLiteral("0"));
    EXPECT_EQ(printer.Copies(), 1);
    EXPECT_EQ(printer.Count(QStringLiteral("EndDoc")), 1);
}

TEST_F(GroupTest, AQueryIgnoringEverythingListsEveryNamedEmployeeOnDaysOfThePeriod)
{
    PutQuery(9, QStringLiteral("Everyone"), {}, true);
    DefineGroup(4, 9);
    Group dlg(Context());
    // The last day of the period and the day after it.
    dlg.StartDate->setText(QStringLiteral("01/05/2026"));
    ASSERT_TRUE(dlg.StartDate_LostFocus());
    dlg.NumDays->setText(QStringLiteral("2"));
    const QString dump = Preview(dlg);
    const QStringList texts = Texts(dump);
    EXPECT_TRUE(texts.contains(QStringLiteral(" Everyone")));
    // Three names in the first column, none in the second.
    int first = 0;
    for (const QString& line : dump.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String(" Ann Adams")) && !line.contains(QLatin1String(" Bob Baker")) &&
            !line.contains(QLatin1String(" Cy Cole")))
            continue;
        EXPECT_TRUE(line.startsWith(QLatin1String("DrawText 60 "))) << line.toStdString();
        ++first;
    }
    EXPECT_EQ(first, 3);
    // The header names the range of more than one day.
    EXPECT_TRUE(texts.contains(QStringLiteral("01/05/2026 to 01/06/2026")));
}

TEST_F(GroupTest, GoldenPreviewOfAGroupContinuedOnTheNextPage)
{
    SetName(5, QStringLiteral("Dee Dunn"), QStringLiteral("RN"));
    SetName(6, QStringLiteral("Eve East"), QStringLiteral("LPN"));
    SetName(7, QStringLiteral("Fay Fox"), QStringLiteral("RN"));
    PutQuery(5, QStringLiteral("Days"), {1});
    PutQuery(6, QStringLiteral("Evenings"), {2});
    DefineGroup(1, 5);
    DefineGroup(2, 6);
    DefineGroup(3, 0);
    for (int r : {1, 2, 4, 5, 6, 7}) {
        PutCell(Date(2024, 1, 7), r, 1);
        PutCell(Date(2024, 1, 8), r, 2);
    }
    PutCell(Date(2024, 1, 7), 5, 2);  // Dee works the evening on Sunday
    Block().Options[20] = kReportDefaultsSet;
    Block().Title = "Group Schedule";
    Block().FontName = "Arial";
    Block().FontSize = 40;  // six rows fit once per page
    Block().ShadePercent = 10;
    Block().ShadeDayRuler = kTrue;
    Block().ShadeCoverage = kTrue;
    Block().Options[1] = 1;
    Block().Options[10] = SortName;
    for (int i = 0; i <= 3; ++i) Block().Margins[i] = 360;
    Block().Margins[0] = 1440;
    Tag(1, 2);
    Group dlg(Context());
    const QString dump = Preview(dlg);
    const QStringList texts = Texts(dump);
    EXPECT_TRUE(texts.contains(QStringLiteral(" Evenings, continued on next page...")));
    EXPECT_TRUE(texts.contains(QStringLiteral(" Evenings  (continued)")));
    ExpectMatchesGolden(dump.toUtf8(), QStringLiteral(TAVRIN_TEST_DATA "/reports/Group.txt"));
}

// The list is sorted for each day of each group, from the order the sort before left: people whose
// keys are equal come out as the quicksort leaves them, which can change from group to group.
TEST_F(GroupTest, EveryGroupSortsEachDayFromTheOrderTheSortBeforeLeft)
{
    SetName(5, QStringLiteral("Dee Dunn"), QStringLiteral("RN"));
    SetName(6, QStringLiteral("Eve East"), QStringLiteral("LPN"));
    SetName(7, QStringLiteral("Fay Fox"), QStringLiteral("RN"));
    const std::vector<int> named = {1, 2, 4, 5, 6, 7};
    // Two shifts, every person on the other one the next day.
    for (std::size_t k = 0; k < named.size(); ++k) {
        PutCell(Date(2024, 1, 7), named[k], 1 + static_cast<int>(k % 3 == 0));
        PutCell(Date(2024, 1, 8), named[k], 2 - static_cast<int>(k % 3 == 0));
    }
    TwoGroupsOfEveryone();
    NamesSortedBy(SortShift);
    Tag(1, 2);
    Group dlg(Context());
    const Columns drawn = DrawnDays(Preview(dlg));

    // The same from the day sorts applied one after the other.
    SortKeySource src;
    src.emp = &files->EmpTable;
    src.shifts = &files->ShiftTable;
    src.props = &files->ScheduleProps;
    src.keys = {SortShift, 0, 0, 0, 0};
    std::vector<int> order = named;
    RowsSortable list(order);
    std::map<QString, QStringList> expected;
    for (int g = 1; g <= 2; ++g) {
        for (int day = 1; day <= 2; ++day) {
            DayRecord d;
            ASSERT_TRUE(files->ReadRecord(FileNo::Days, day, d));
            SortListOnDay(list, src, d);
            for (int r : order) expected[QString::number(g) + QString::number(day)] << files->EmpTable.Name[r].str();
        }
    }
    EXPECT_EQ(drawn, Joined(expected));
    // The second group's first day is sorted again, not shown in the order the day before left.
    EXPECT_NE(expected[QStringLiteral("21")], expected[QStringLiteral("12")]);
}

// Each day of each group is listed in that day's order, also when the last day's sort leaves the
// rows as the day before did: the next group still starts from an order its first day changes.
TEST_F(GroupTest, EachDayOfEachGroupIsListedInThatDaysOrder)
{
    // Start times: Day 7:00, Half 8:00, Evening 15:00, Night 23:00.
    const struct {
        OleDate day;
        int ann, bob, cy;
    } shifts[] = {
        {Date(2024, 1, 7), 5, 1, 2},
        {Date(2024, 1, 8), 1, 2, 5},
        {Date(2024, 1, 9), 3, 2, 5},
    };
    for (const auto& s : shifts) {
        PutCell(s.day, 1, s.ann);
        PutCell(s.day, 2, s.bob);
        PutCell(s.day, 4, s.cy);
    }
    TwoGroupsOfEveryone();
    NamesSortedBy(SortStartTime);
    Tag(1, 3);
    Group dlg(Context());

    const std::string sunday = "Bob Baker, Cy Cole, Ann Adams";
    const std::string later = "Ann Adams, Bob Baker, Cy Cole";
    const Columns expected = {{"11", sunday}, {"12", later}, {"13", later},
                              {"21", sunday}, {"22", later}, {"23", later}};
    EXPECT_EQ(DrawnDays(Preview(dlg)), expected);
}

}  // namespace
}  // namespace tavrin::test
