#pragma once

#include <QString>

class QWidget;

namespace molvar {

class CompanySession;
struct PlanningEntry;

// The clinic card of a planning entry ("Ver ficha", "Ficha
// dentista/prescriptor"): the clinic editor on the entry's clinic, or,
// when the entry has none, after a question, on a new clinic made from the
// entry (next code, the company's province, the entry's name and phone).
class PlanningCard
{
public:
    // Opens the card. Returns true when the entry now names a new clinic
    // the user accepted (its code, name and phone are in `entry`).
    static bool open(CompanySession &session, PlanningEntry &entry, QWidget *parent);
};

} // namespace molvar
