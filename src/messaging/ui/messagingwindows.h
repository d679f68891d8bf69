#pragma once

namespace molvar {

// Registers the messaging windows by kind with the window registry:
// "Tdlgsmsv", opened by the patients' "E-mail / Sms" over the recipients
// it left in the user's work table tmpenvio (null, after showing why,
// when they cannot be read).
class MessagingWindows
{
public:
    static void registerAll();
};

} // namespace molvar
