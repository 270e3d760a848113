#pragma once
// pam_wrapper sets up a folder of its own in /tmp (/tmp/pam.X, X one letter)
// in every process it is preloaded into, and two processes doing so at the
// same moment can take the same folder and remove it under each other (then
// PAM finds no service and the password prompt never works). Tests that run
// programs under pam_wrapper take turns, across test processes and across
// suites running side by side on one machine: a PamWrapperTurn holds an
// exclusive lock on one file in /tmp for as long as it lives.

namespace zelvar::xtest {

class PamWrapperTurn {
 public:
  // Waits until no other holder on this machine has the turn.
  PamWrapperTurn();
  ~PamWrapperTurn();
  PamWrapperTurn(const PamWrapperTurn&) = delete;
  PamWrapperTurn& operator=(const PamWrapperTurn&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace zelvar::xtest
