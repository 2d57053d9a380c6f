// The "Boost" page: fills the boost columns of all four maps from column 8
// (fuel) and column 9 (ignition), with the trim and retard the user enters.

num boostTrim = 0;
num boostRetard = 0;

// Controls go away whenever the image is closed, so they are made on every open.
void open() {
  CreateBorder(8, 8, 420, 150, 4, "", "");
  CreateStatic(20, 22, 250, 20, 4, "", "Fuel trim at the last column (%)");
  boostTrim = CreateEdit(290, 20, 60, 22, 4, "", "");
  SetItem(boostTrim, 90);
  CreateStatic(20, 56, 250, 20, 4, "", "Ignition retard factor");
  boostRetard = CreateEdit(290, 54, 60, 22, 4, "", "");
  SetItem(boostRetard, 0.5);
  CreateBtn(20, 100, 200, 28, 4, "boostGenerate", "Generate boost columns");
}

void boostGenerate() {
  SetBoostFuelMaps(GetItem(boostTrim));
  SetIgnitionRetard(GetItem(boostRetard));
  refresh(0);
}
