/*
 * Opens the clinic card an entry refers to, or offers to create one and links the entry to it.
 * When the entry has a code, the card opens for editing and the entry is left unchanged. When it
 * has none and the user says yes, a new card is appended, filled in from the entry and shown. Only
 * an accepted new card that can be read back from the database updates the entry and returns true.
 */
#include "planningcard.h"

#include "companysession.h"
#include "datamodule.h"
#include "mastercodes.h"
#include "modalrunner.h"
#include "planningclinics.h"
#include "planningentry.h"
#include "promptservice.h"
#include "tablecomponent.h"
#include "tdentistadlg.h"
#include "tdm1.h"

#include <memory>

namespace molvar {

bool PlanningCard::open(CompanySession &session, PlanningEntry &entry, QWidget *parent)
{
    Tdm1 *company = session.company();
    if (!company)
        return false;
    PromptService &prompts = PromptService::instance();
    std::unique_ptr<TableComponent> clinics = company->openCursor(QStringLiteral("dentistas"));
    clinics->open();
    const double code = PlanningClinics::codeOf(entry.code);
    if (code != 0) {
        if (!clinics->findKey({code})) {
            prompts.showMessage(QStringLiteral("Atención"), PlanningClinics::notFoundMessage(), PromptService::Icon::Warning);
            return false;
        }
        clinics->edit();
        Tdentistadlg card(*clinics, session, parent);
        ModalRunner::run(card);
        // Any change the card left unposted is cancelled; the result is false either way.
        if (clinics->state() != TableComponent::State::Browse)
            clinics->cancel();
        return false;
    }
    // The question defaults to No.
    if (!prompts.askYesNo(QStringLiteral("Atención"), PlanningClinics::createQuestion(), PromptService::Icon::Question,
                          PromptService::Answer::No))
        return false;
    const QString province = PlanningClinics::companyProvince(company->database());
    MasterCodes::appendWithNextCode(*clinics);
    clinics->setValue(QStringLiteral("Provincia"), province);
    clinics->setValue(QStringLiteral("Nombre"), entry.caption);
    clinics->setValue(QStringLiteral("Tel1"), entry.phone);
    Tdentistadlg card(*clinics, session, parent);
    const bool accepted = ModalRunner::run(card) == QDialog::Accepted;
    // The code the clinic was stored under (the user may have changed it).
    const double newCode = clinics->asFloat(QStringLiteral("Codigo"));
    if (clinics->state() != TableComponent::State::Browse)
        clinics->cancel();
    if (!accepted)
        return false;
    // The new card is read back by the code it was stored under. The entry then takes that code as
    // text, along with the card's name and phone.
    const std::optional<PlanningClinics::Clinic> made = PlanningClinics::find(company->database(), newCode);
    if (!made)
        return false;
    entry.code = PlanningClinics::textOf(made->code);
    entry.caption = made->name;
    entry.phone = made->phone;
    return true;
}

} // namespace molvar
