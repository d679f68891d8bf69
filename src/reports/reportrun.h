#pragma once

#include "reportdocument.h"
#include "reportlayout.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace molvar {

class ReadOnlySession;
class ReportTable;

// One whole run of a report file, the three steps a window or the command
// line goes through: read the file, give the parameters their values,
// fetch the data sets on the read-only session, lay the pages out with the
// fonts of the painter (pictures looked up beside the file).
class ReportRun
{
public:
    struct Request
    {
        QString path;
        // By declared name. A text is read as a value of the parameter's
        // type (Spanish or ISO dates and numbers); other values are bound
        // as they are. Undeclared names are refused.
        QVariantHash parameters;
        // Set on the items (captions) and items or bands (visibility) of
        // these names before the run; a name the file lacks is ignored, so
        // that a lab's own copy of a report may drop an item.
        QHash<QString, QString> captions;
        QHash<QString, bool> visibility;
    };

    // How a window runs it, beyond what the report needs.
    struct Options
    {
        // When true, a body without records is refused with
        // noDataMessage() instead of giving a document without them (the
        // document dialogs say "No hay información"; lists print nothing).
        bool requireRows = false;
        // Called during the layout; returning false cancels it.
        ReportLayout::Progress progress;
    };

    // Throws ReportError (file, parameters, layout, cancel, no data) and
    // DatabaseError (the engine's refusals and the read-only limits).
    static ReportDocument run(ReadOnlySession &session, const Request &request);
    static ReportDocument run(ReadOnlySession &session, const Request &request, const Options &options);

    // The rows of the body's data set only (with its calculated amounts),
    // for an export of what the report would list. Throws as run().
    static ReportTable bodyRows(ReadOnlySession &session, const Request &request);

    static QString noDataMessage() { return QStringLiteral("No hay información"); }
};

} // namespace molvar
