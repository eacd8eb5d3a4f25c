// The printer ports' stage slot, where the filter hooks in.
#include "platform/printer_port.h"
#include "print_driver/filter.h"

namespace qv {
namespace {

class PrinterPortSlot final : public StageSlot {
  public:
    platform::ByteStage* stage() const override { return platform::PrinterPort::stage(); }
    void set_stage(platform::ByteStage* stage) override { platform::PrinterPort::set_stage(stage); }
};

}  // namespace

StageSlot& printer_port_slot() {
    static PrinterPortSlot slot;
    return slot;
}

}  // namespace qv
