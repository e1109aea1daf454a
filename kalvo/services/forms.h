#pragma once
// The windows that live for the whole run, created at start-up in this order
// after the survey store MD: Form1 (the main window), Form2 (supplier's data),
// Form3 (graphs), Form5 (operators list), Form6 (report output settings).
// Null before start-up has created them and after they are gone. A window
// that uses another includes that window's own header.

class TForm1;
class TForm2;
class TForm3;
class TForm5;
class TForm6;

extern TForm1 *Form1;
extern TForm2 *Form2;
extern TForm3 *Form3;
extern TForm5 *Form5;
extern TForm6 *Form6;
