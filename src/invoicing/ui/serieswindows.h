/*
 * Declares the registration call for the invoice series list.
 */
#pragma once

namespace molvar {

class SeriesWindows
{
public:
    static void registerAll();
};

} // namespace molvar
