# The project's version: the top-level project's and make-wrapper's own, which it prints for
# --version. Read before project(), by the top level and by the tool's project of its own.
set(QN_VERSION 2.4.2)
