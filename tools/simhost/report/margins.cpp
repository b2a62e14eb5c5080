// MarginTracker. Part of the simulated host's reports (simhost.exe and the
// native tests).
#include "simhost/report/margins.h"

#include <cmath>
#include <cstring>

#include "simhost/report/module_readings.h"

namespace simhost {

// Indexed in part order, flaps, gear, brakes, the same order as the position arrays in AddSample
// and ReadingOf. These are the names shown as the margins' subjects.
const char* const PartNames[ksv::PartCount] = {"Flaps", "Landing Gear", "Dive Brakes"};

namespace {

// The settings sections for the same three parts, in the same order, used to look up their speed
// limits.
const char* const PartSections[ksv::PartCount] = {"Flaps", "LandingGear", "Brake"};

// The setting `section`/`key` as held; null when the table has none.
const SettingInEffect* Setting(const AircraftSettings& settings, const char* section,
                               const char* key) {
  // A linear search; the first entry matching both section and key wins.
  for (const SettingInEffect& effect : settings.Settings)
    if (std::strcmp(effect.Setting->Section, section) == 0 &&
        std::strcmp(effect.Setting->Key, key) == 0)
      return &effect;
  return nullptr;
}

LimitMargin MarginOf(const AircraftSettings& settings, const std::string& subject,
                     const char* section, const char* key) {
  const SettingInEffect* effect = Setting(settings, section, key);
  LimitMargin margin;
  margin.Subject = subject;
  margin.Section = section;
  margin.Key = key;
  // A setting missing from the table leaves the unit empty and the limit 0, which makes
  // MarginPercent NaN.
  margin.Unit = effect ? effect->Setting->Unit : "";
  margin.Limit = effect ? effect->Real : 0.0;
  return margin;
}

}  // namespace

double LimitMargin::MarginPercent() const {
  // Dividing by the absolute limit keeps the sign of Margin() for a negative limit such as Gmin. A
  // margin of 1.5 against a limit of −3 gives 50.
  return Limit == 0.0 ? std::nan("") : Margin() / std::fabs(Limit) * 100.0;
}

MarginTracker::MarginTracker(const AircraftSettings& settings, uint32_t engineCount)
    : modelsOn_(settings.Found) {
  // With no settings file there are no watches at all, but AddSample still counts notifications
  // and suspensions.
  if (!modelsOn_) return;
  LimitMargin gmax = MarginOf(settings, "airframe", "Airframe", "Gmax");
  gmax.JudgedWhile = "the load factor is above 0";
  Add({Reading::PositiveG, 0, 0}, gmax);
  LimitMargin gmin = MarginOf(settings, "airframe", "Airframe", "Gmin");
  gmin.Lower = true;
  gmin.JudgedWhile = "the load factor is below 0";
  Add({Reading::NegativeG, 0, 0}, gmin);
  Add({Reading::Airspeed, 0, 0}, MarginOf(settings, "airframe", "Airframe", "Vmax"));

  // An engine count outside 1..MaxEngines watches no engines, rather than reading samples that
  // don't exist.
  monitoredEngines_ = engineCount >= 1 && engineCount <= ksv::MaxEngines ? engineCount : 0;
  for (uint32_t n = 0; n < monitoredEngines_; ++n) {
    const std::string engine = "engine " + std::to_string(n + 1);
    Add({Reading::CylinderHead, n, 0}, MarginOf(settings, engine, "Engine", "CylinderHeadTemp"));
    Add({Reading::RadiatorOutlet, n, 0},
        MarginOf(settings, engine, "Engine", "RadiatorOutletTemp"));
    Add({Reading::Oil, n, 0}, MarginOf(settings, engine, "Engine", "OilTemp"));
  }
  for (uint32_t i = 0; i < ksv::PartCount; ++i) {
    const ksv::PartFault& part = settings.Held.Parts[i];
    LimitMargin activation = MarginOf(settings, PartNames[i], PartSections[i], "ActivationSpeed");
    activation.JudgedWhile = "out beyond " + std::to_string(part.ActivationPercent);
    // A part's watch carries its threshold, so its speed limit is judged only while the part is
    // out beyond it.
    Add({Reading::PartActivation, i, part.ActivationPercent}, activation);
    LimitMargin breaking = MarginOf(settings, PartNames[i], PartSections[i], "BreakSpeed");
    breaking.JudgedWhile = "out beyond " + std::to_string(part.BreakPercent);
    Add({Reading::PartBreak, i, part.BreakPercent}, breaking);
  }
}

// watches_ and margins_ are parallel vectors: index i in each describes the same limit.
void MarginTracker::Add(const Watch& watch, LimitMargin margin) {
  watches_.push_back(watch);
  margins_.push_back(std::move(margin));
}

bool MarginTracker::ReadingOf(const Watch& watch, const HostSample& sample, double* value) const {
  const double g = ModuleLoadFactor(sample.GLoadRaw);
  // The load factor and airspeed watches have index 0. The engine index is clamped as well, so the
  // lookup never leaves the array.
  const EngineSample& engine = sample.Engines[watch.Index < ksv::MaxEngines ? watch.Index : 0];
  const uint32_t positions[ksv::PartCount] = {sample.Flaps, sample.Gear, sample.Brakes};
  switch (watch.What) {
    case Reading::PositiveG:
      *value = g;
      // Load factors above the plausible maximum are not judged; AddSample counts them as ignored
      // instead.
      return g > 0.0 && g <= ModulePlausibleLoadFactor;
    case Reading::NegativeG:
      *value = g;
      return g < 0.0;
    case Reading::Airspeed:
      *value = ModuleAirspeed(sample.AirspeedRaw);
      return true;
    case Reading::CylinderHead:
      *value = ModuleTemperature(engine.CylinderHead);
      return true;
    case Reading::RadiatorOutlet:
      *value = ModuleTemperature(engine.RadiatorOutlet);
      return true;
    case Reading::Oil:
      *value = ModuleTemperature(engine.Oil);
      return true;
    case Reading::PartActivation:
    case Reading::PartBreak:
      *value = ModuleAirspeed(sample.AirspeedRaw);
      // The modulo keeps a part's index inside the positions array.
      return positions[watch.Index % ksv::PartCount] > watch.Threshold;
  }
  return false;
}

// Credits the time since the last notification to each limit that was beyond at that notification.
// Beyond at 1000 ms with the next notification at 1056 ms adds 56 ms.
void MarginTracker::CloseTimeBeyond(uint32_t nowMs) {
  for (size_t i = 0; i < watches_.size(); ++i)
    if (watches_[i].BeyondAtLast) margins_[i].BeyondMs += nowMs - lastMs_;
}

void MarginTracker::AddSample(uint32_t flightMs, const HostSample& sample) {
  // Must come before lastMs_ moves on, since it measures from the previous notification.
  CloseTimeBeyond(flightMs);
  lastMs_ = flightMs;
  notifications_ += 1;
  // Cleared before the early returns, so time after a suspended notification, or with the models
  // off, is never counted as beyond.
  for (Watch& watch : watches_) watch.BeyondAtLast = false;
  if (sample.Suspended) {
    suspended_ += 1;
    return;
  }
  if (!modelsOn_) return;
  if (ModuleLoadFactor(sample.GLoadRaw) > ModulePlausibleLoadFactor) ignoredLoadFactors_ += 1;
  for (size_t i = 0; i < watches_.size(); ++i) {
    double value = 0.0;
    if (!ReadingOf(watches_[i], sample, &value)) continue;
    LimitMargin& margin = margins_[i];
    margin.Judged += 1;
    if (std::isnan(value)) continue;  // fails every comparison, as in the module
    // For a lower limit the peak is the smallest value seen, and beyond means below the limit.
    const bool nearer = margin.Lower ? value < margin.Peak : value > margin.Peak;
    if (!margin.HasPeak || nearer) {
      margin.HasPeak = true;
      margin.Peak = value;
      margin.PeakMs = flightMs;
    }
    const bool beyond = margin.Lower ? value < margin.Limit : value > margin.Limit;
    if (beyond) margin.Beyond += 1;
    watches_[i].BeyondAtLast = beyond;
  }
}

void MarginTracker::Finish(uint32_t endMs) {
  // Credits the last stretch up to endMs. Clearing BeyondAtLast means a second Finish adds
  // nothing.
  CloseTimeBeyond(endMs);
  for (Watch& watch : watches_) watch.BeyondAtLast = false;
  lastMs_ = endMs;
}

}  // namespace simhost
