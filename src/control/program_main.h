#pragma once
// The program's own entry point and its break handlers.
namespace vistrel {

int main(int argc, char** argv);
int handlerStub();
void CtrlCCatch(int signal_number);

}  // namespace vistrel
