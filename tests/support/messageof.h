// The message of the exception of type E that Fn raises, or "(no exception)".
// Needs platform_core.
#pragma once

#include <string>

#include "SysUtils.h"

template <typename E = Exception, typename F>
std::string MessageOf(F Fn) {
    try {
        Fn();
    } catch (const E& X) {
        return X.Message();
    }
    return "(no exception)";
}
