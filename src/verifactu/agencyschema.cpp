/*
 * Validates a document against the agency's schemas with libxml2, serving every file the schemas
 * import from memory. firstError() opens a Scope that installs compiledSchemaLoader() and
 * keepFirst() and points the shared error pointer at its own result, then compiles the root schema
 * and validates. Each import reaches the loader, which reads the file once through file() into the
 * served() cache. The Scope's destructor puts the previous loader back and empties the cache.
 */
#include "agencyschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

namespace molvar {

namespace {

const QString kRoot = QStringLiteral("SuministroLR.xsd");

// The files the schemas name, by file name; the address they are named by
// (relative, or the W3C's) does not matter.
const QStringList &schemaFiles()
{
    static const QStringList files = {kRoot, QStringLiteral("SuministroInformacion.xsd"),
                                      QStringLiteral("xmldsig-core-schema.xsd")};
    return files;
}

// The W3C's DTD of XML Schema, named by the DOCTYPE of the signature
// schema: validation needs nothing from it (the entities it uses are
// declared inline), so it is given empty rather than fetched.
const QString kSchemaDtd = QStringLiteral("XMLSchema.dtd");

QString fileNameOf(const char *url)
{
    const QString text = QString::fromUtf8(url ? url : "");
    // Only the part after the last slash counts, so a relative name and a full address of the same
    // file load the same bytes.
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

// The bytes handed to libxml2 while one validation runs; they outlive
// every parser input made from them.
QHash<QString, QByteArray> &served()
{
    static QHash<QString, QByteArray> files;
    return files;
}

// The first error of the validation running.
QString *&firstError()
{
    // The loader receives no user data from libxml2, so refuse() reaches the running validation's
    // result through this pointer; it is null outside a Scope.
    static QString *first = nullptr;
    return first;
}

void refuse(const QString &message)
{
    if (firstError() && firstError()->isEmpty())
        *firstError() = message;
}

xmlParserInputPtr compiledSchemaLoader(const char *url, const char *, xmlParserCtxtPtr context)
{
    const QString name = fileNameOf(url);
    const bool dtd = name == kSchemaDtd;
    // The DTD passes with empty content; any other name outside the list is refused, and the
    // loader returns no input for it.
    if (!dtd && !schemaFiles().contains(name)) {
        refuse(QStringLiteral("no se lee %1: solo se leen los esquemas de la AEAT incluidos en el programa")
                   .arg(QString::fromUtf8(url ? url : "")));
        return nullptr;
    }
    auto it = served().find(name);
    // Each file is read at most once per validation, however many schemas import it.
    if (it == served().end())
        it = served().insert(name, dtd ? QByteArray() : AgencySchema::file(name));
    if (!dtd && it->isEmpty()) {
        refuse(QStringLiteral("falta el esquema %1").arg(name));
        return nullptr;
    }
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(it->constData(), int(it->size()), XML_CHAR_ENCODING_NONE);
    if (!buffer)
        return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    input->filename = reinterpret_cast<const char *>(xmlCharStrdup(name.toUtf8().constData()));
    return input;
}

#if LIBXML_VERSION >= 21200
void keepFirst(void *out, const xmlError *error)
#else
void keepFirst(void *out, xmlError *error)
#endif
{
    auto *first = static_cast<QString *>(out);
    // Warnings are ignored, and only the first error is kept, so later errors that follow from it
    // never replace it.
    if (!first->isEmpty() || !error || error->level < XML_ERR_ERROR)
        return;
    *first = QStringLiteral("línea %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed());
}

// Installs the loader and the error handler for one validation and puts
// back what was there before.
class Scope
{
public:
    explicit Scope(QString *first)
        : m_loader(xmlGetExternalEntityLoader())
    {
        xmlSetExternalEntityLoader(&compiledSchemaLoader);
        xmlSetStructuredErrorFunc(first, &keepFirst);
        firstError() = first;
    }
    ~Scope()
    {
        // The pointer is cleared before the string it points to goes out of scope.
        firstError() = nullptr;
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xmlSetExternalEntityLoader(m_loader);
        // Emptying the cache only here keeps the bytes alive until all parsing inside the Scope is
        // done.
        served().clear();
    }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    xmlExternalEntityLoader m_loader;
};

} // namespace

QByteArray AgencySchema::file(const QString &name)
{
    if (!schemaFiles().contains(name))
        return {};
    const QString folder = qEnvironmentVariable("MOLVAR_VERIFACTU_XSD");
    QString path = QStringLiteral(":/molvar/verifactu/xsd/") + name;
    // The folder replaces only a file it actually holds; a file missing there still comes from the
    // compiled resources.
    if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(name)))
        path = QDir(folder).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString AgencySchema::firstError(const QByteArray &xml)
{
    QString first;
    Scope scope(&first);
    const QByteArray root = file(kRoot);
    xmlDocPtr schemaDoc = root.isEmpty() ? nullptr
                                         : xmlReadMemory(root.constData(), int(root.size()), "SuministroLR.xsd", nullptr,
                                                         XML_PARSE_NONET);
    xmlSchemaParserCtxtPtr parser = schemaDoc ? xmlSchemaNewDocParserCtxt(schemaDoc) : nullptr;
    if (parser)
        xmlSchemaSetParserStructuredErrors(parser, &keepFirst, &first);
    xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
    if (!schema) {
        // A fixed message is used only when no handler recorded one.
        if (first.isEmpty())
            first = QStringLiteral("no se pueden leer los esquemas de la AEAT");
    } else {
        xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "registros.xml", nullptr, XML_PARSE_NONET);
        if (!doc) {
            if (first.isEmpty())
                first = QStringLiteral("el documento no es XML");
        } else {
            xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
            xmlSchemaSetValidStructuredErrors(valid, &keepFirst, &first);
            // Any nonzero result, whether a validation error or an internal failure, rejects the
            // document.
            if (xmlSchemaValidateDoc(valid, doc) != 0 && first.isEmpty())
                first = QStringLiteral("el documento no es válido");
            xmlSchemaFreeValidCtxt(valid);
            xmlFreeDoc(doc);
        }
        xmlSchemaFree(schema);
    }
    if (parser)
        xmlSchemaFreeParserCtxt(parser);
    // The schema document is freed last, after the schema and the parser context made from it.
    if (schemaDoc)
        xmlFreeDoc(schemaDoc);
    return first;
}

} // namespace molvar
