# Copies the .dbg and .lbl files of the folder FROM into the folder TO (cmake -P).
file(GLOB seeds ${FROM}/*.dbg ${FROM}/*.lbl)
file(MAKE_DIRECTORY ${TO})
file(COPY ${seeds} DESTINATION ${TO})
