// The recording backend's application: what it was given and asked to show.
#pragma once

#include "Native.h"

#include <optional>
#include <string>
#include <vector>

namespace vcl::recording {

struct ApplicationRecord {
    std::string title; // as Initialize gave it
    TBitmap icon;
    std::vector<std::string> errors; // "title: text", each error box shown
    // What Run returns: nothing, as where the event loop goes on after it.
    std::optional<int> runReturns = 0;
    int runs = 0;
    double taskBudget = 0; // what each window made from now on gives its tasks
};
// The record of the application now running.
ApplicationRecord &Recorded();

// Runs what was posted, as the event loop would once the current event is over, until
// nothing is left; returns how many tasks ran.
int RunPosted();

} // namespace vcl::recording
