#pragma once

namespace molvar {

// Registers "Buscar lote" (kind "Tbuscalote") and "Antigüedad de saldos"
// (kind "Tantsaldos") with the window registry.
class InsightWindows
{
public:
    static void registerAll();
};

} // namespace molvar
