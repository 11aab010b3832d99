#pragma once
// Why a declaration cannot be held: every reason found, each once, in the
// order found, joined by "; ".

#include <string>

// Adds each reason of `more` (one, or several joined by "; ") not yet in
// `reasons`.
inline void AddReason(std::string *reasons, const std::string &more)
{
    size_t start = 0;
    while (start < more.size()) {
        size_t end = more.find("; ", start);
        if (end == std::string::npos)
            end = more.size();
        const std::string reason = more.substr(start, end - start);
        start = end + 2;
        if (reason.empty() || ("; " + *reasons + "; ").find("; " + reason + "; ") != std::string::npos)
            continue;
        if (!reasons->empty())
            *reasons += "; ";
        *reasons += reason;
    }
}
