#pragma once
// Texts of the reports: a person's name in the styles the staff reports offer, and the run date
// and time lines of a page header.

#include <QString>

#include "platform/OleDate.h"

namespace tavrin::RptText {

// A name as typed in the employee table ("John Smith", or "Smith, John") in one of seven styles:
// 1 "John Smith", 2 "John S.", 3 "J.Smith", 4 "JS", 5 "Smith, John", 6 "Smith, J.", 7 "Smith".
// Surname particles ("van", "de la", ...) stay with the surname; words between the first and the
// last are dropped. Any other style, or a name of one word, gives the name exactly as passed.
QString FormatPersonName(const QString& name, int style);

// The "Run Date: " and "Run Time: " lines of a run's page headers. Pages of a run mostly share
// their clock reading, so the lines are made again only when the reading or a format changes.
class RunLines {
public:
    void Update(OleDate now, const QString& dateFormat, const QString& timeFormat);
    const QString& DateLine() const { return dateLine_; }
    const QString& TimeLine() const { return timeLine_; }

private:
    OleDate now_ = 0;
    QString dateFormat_;
    QString timeFormat_;
    QString dateLine_;
    QString timeLine_;
};

}  // namespace tavrin::RptText
