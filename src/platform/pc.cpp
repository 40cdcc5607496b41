/*
 * Ties the machine's devices to one host and carries out its waits. Reading a key, idling and
 * timed delays loop over host calls until a key or a deadline arrives.
 */
#include "platform/pc.h"

namespace vexta {

namespace {
constexpr uint16_t LPT1_BASE = 0x0378;
}

Pc::Pc(Host& h)
    : host(h),
      choices(h.choices()),
      video(bda, choices.colour, choices.egaVga),
      ports(h, bda),
      keyboard(bda),
      dos(h),
      console(h, video, choices),
      interpreter(*this)
{
    // Both callbacks capture this, which holds because a Pc can be neither copied nor assigned.
    dos.console = [this](std::span<const uint8_t> bytes) { console.show(bytes); };
    dos.execService.run = [this](const ExecRequest& request) { return interpreter.exec(request); };
    bda.setWord(bda::PRINTER_BASE, choices.printer ? LPT1_BASE : 0);
}

std::optional<uint16_t> Pc::keyReady()
{
    host.poll(*this);
    return keyboard.peek();
}

uint16_t Pc::readKey()
{
    while (!keyReady()) idle();
    return keyboard.read();
}

void Pc::idle()
{
    Nanos now = host.monotonic();
    LocalDateTime clock = host.localTime();
    // At 37 hundredths into a second the wait is 1000 - 370 = 630 ms.
    Nanos toNextSecond = std::chrono::milliseconds(1000 - clock.hundredths * 10);
    host.wait(*this, now + toNextSecond, true);
}

Nanos Pc::delayLength(uint32_t units)
{
    // The product needs 64 bits: 1000 units give 1190000 counts, about 997 ms.
    return Nanos(static_cast<int64_t>(units) * DELAY_UNIT_COUNTS * 1'000'000'000LL / TIMER_HZ);
}

void Pc::delay(uint16_t units, bool endOnKey)
{
    Nanos deadline = host.monotonic() + delayLength(units);
    while (host.monotonic() < deadline) {
        if (endOnKey && keyReady()) return;
        host.wait(*this, deadline, endOnKey);
    }
}

}  // namespace vexta
