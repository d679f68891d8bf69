#pragma once

#include "companysession.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "scriptedpromptservice.h"
#include "startupsettings.h"
#include "testenvironment.h"

#include <memory>

namespace molvar {

// A lab for the shell's window tests: a test environment with the given
// companies, the run's session over it with the global module open, and a
// scripted prompt service in place of the message boxes. Modal windows go
// to the hook the test installs (ModalRunner) instead of a modal loop.
class ShellTestLab
{
public:
    explicit ShellTestLab(const QList<QPair<QString, QString>> &companies = {})
    {
        env.workspace().initialize();
        for (const auto &c : companies)
            env.createCompany(c.first, c.second);
        session = std::make_unique<CompanySession>(env.workspace(), StartupSettings::fromEnvironment());
        session->openGlobals();
        m_previous = PromptService::setInstance(&prompts);
    }
    ~ShellTestLab()
    {
        ModalRunner::setHook({});
        PromptService::setInstance(m_previous);
        session.reset();
    }

    TestEnvironment env;
    ScriptedPromptService prompts;
    std::unique_ptr<CompanySession> session;

private:
    PromptService *m_previous = nullptr;
};

} // namespace molvar
