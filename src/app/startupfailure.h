#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace molvar {

// A failure that ends the start-up, with the text of the step it happened
// in and its cause beneath:
//
//   GlobalTables  the global tables could not be reached or opened:
//                 "Error en comprobación de Alias" (an information box)
//   MainWindow    the main window could not be built:
//                 " Ha ocurrido un error en la ejecución" / "de esta
//                 aplicación, se procedera a su" / "finalización " (three
//                 lines, an error box)
//
// The cause is the message of a DatabaseError or of another standard
// exception; a failure of unknown kind has none.
class StartupFailure : public std::runtime_error
{
public:
    enum class Stage { GlobalTables, MainWindow };

    StartupFailure(Stage stage, const QString &cause);

    Stage stage() const { return m_stage; }
    const QString &cause() const { return m_cause; }
    // Whether the box is an information box rather than an error box.
    bool isInformation() const { return m_stage == Stage::GlobalTables; }
    QString caption() const { return QStringLiteral("Error"); }
    // The stage's text, and the cause beneath after a blank line.
    QString text() const;

    static QString stageText(Stage stage);
    // Called inside a handler only: the message of the exception being
    // handled: a DatabaseError's text, a
    // standard exception's what(); empty for any other.
    static QString currentMessage();

    // Runs `step`; any failure it raises is thrown as a StartupFailure of
    // `stage` (one already raised passes through).
    template<typename Step>
    static void during(Stage stage, Step &&step)
    {
        try {
            step();
        } catch (const StartupFailure &) {
            throw;
        } catch (...) {
            throw StartupFailure(stage, currentMessage());
        }
    }

private:
    Stage m_stage;
    QString m_cause;
};

} // namespace molvar
