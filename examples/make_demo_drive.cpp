// Writes the demo's drive log: four minutes at 50 samples a second from the
// engine model (engine_model.h), run against the demo image's own fuel maps
// as the program decodes them.
//
//   make-demo-drive DEMO_FOLDER OUTPUT.csv
//
// Columns: Time (s), RPM, MAP (kPa), TPS (%), ECT (C), AFR, VTEC (0 low cam, 1 high cam).
#include <cstdio>
#include <vector>

#include "app/document.h"
#include "app/main_window_setup.h"
#include "app/program.h"
#include "examples/engine_model_maps.h"
#include "host/desktop.h"
#include "host/headless_desktop.h"
#include "platform/file_system.h"
#include "table/hex_table.h"


int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-demo-drive DEMO_FOLDER OUTPUT.csv\n");
    return 2;
  }
  // The output is opened before the folder changes, so a relative name means what it says.
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  korvanel::FileError error;
  if (!korvanel::ChangeDirectory(argv[1], error)) {
    std::fprintf(stderr, "cannot enter %s: %s\n", argv[1], error.text);
    return 1;
  }
  korvanel::HeadlessDesktop desktop;
  korvanel::InstallDesktop(&desktop);
  korvanel::StartProgram();
  korvanel::CreateHeadlessMainWindow();
  if (!korvanel::OpenNamedFile("demo.bin")) {
    std::fprintf(stderr, "cannot open demo.bin in %s\n", argv[1]);
    return 1;
  }
  const engine_model::Map low = engine_model::MapOf(korvanel::Table(korvanel::kFuelLo));
  const engine_model::Map high = engine_model::MapOf(korvanel::Table(korvanel::kFuelHi));
  engine_model::DriveSettings settings;
  const std::vector<engine_model::Sample> drive = engine_model::Drive(
      settings, [&](double kpa, double rpm, bool highCam) { return (highCam ? high : low).At(kpa, rpm); });
  std::fprintf(out, "Time (s),RPM,MAP (kPa),TPS (%%),ECT (C),AFR,VTEC\n");
  for (const engine_model::Sample& s : drive)
    std::fprintf(out, "%.2f,%.0f,%.1f,%.1f,%.1f,%.2f,%d\n", s.time, s.rpm, s.kpa, s.throttle, s.coolant,
                 s.afr, s.highCam ? 1 : 0);
  korvanel::EndProgram();
  korvanel::InstallDesktop(nullptr);
  return std::fclose(out) == 0 ? 0 : 1;
}
