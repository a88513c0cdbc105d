// DuzoVuzadi.exe: the web agent's entry.
int wmain() { return 0; }
