// The windows the gathering of a day may open on the screen: "Problem!" for
// a link that names no event, "Out of Control?" for an event whose time
// slots run away, and "Computing" while a workday grid is caught up from a
// start far back.
#pragma once

#include "days/gather_day.h"
#include "screen/ui.h"

namespace qv {

class PromptWindows : public GatherPrompts {
  public:
    explicit PromptWindows(Ui& ui) : ui_(ui) {}

    void dangling_link(const EventRecord& record) override;
    void out_of_control() override;
    void catch_up_started() override;
    void catch_up_finished() override;

  private:
    Ui& ui_;
    bool computing_shown_ = false;
};

}  // namespace qv
