#pragma once

namespace molvar {

// Registers the article windows with the main window's registry.
class ArticleWindows
{
public:
    static void registerAll();
};

} // namespace molvar
