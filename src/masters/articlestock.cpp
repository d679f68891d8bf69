/*
 * Changes an article's Stock, Entradas and Salidas counters as one edit: each operation opens an
 * edit, applies its step and posts.
 */
#include "articlestock.h"

#include "tablecomponent.h"

#include <functional>

namespace molvar {

namespace {

const QString kStock = QStringLiteral("Stock");
const QString kIn = QStringLiteral("Entradas");
const QString kOut = QStringLiteral("Salidas");

// On any failure of the step or the post, the edit is cancelled before the error is passed on, so
// the component is not left in edit state after a throw.
void change(TableComponent &articles, const std::function<void()> &step)
{
    articles.edit();
    try {
        step();
        articles.post();
    } catch (...) {
        articles.cancel();
        throw;
    }
}

} // namespace

void ArticleStock::addUnit(TableComponent &articles)
{
    change(articles, [&articles] {
        articles.setValue(kStock, articles.asFloat(kStock) + 1);
        articles.setValue(kIn, articles.asFloat(kIn) + 1);
    });
}

void ArticleStock::removeUnit(TableComponent &articles)
{
    change(articles, [&articles] {
        articles.setValue(kStock, articles.asFloat(kStock) - 1);
        articles.setValue(kOut, articles.asFloat(kOut) + 1);
    });
}

void ArticleStock::reset(TableComponent &articles)
{
    change(articles, [&articles] {
        articles.setValue(kStock, 0.0);
        articles.setValue(kOut, 0.0);
        articles.setValue(kIn, 0.0);
    });
}

} // namespace molvar
