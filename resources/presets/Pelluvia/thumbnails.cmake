# Meteorine's stars need time to leave their emitter: each thumbnail shows
# the simulation's 40th frame.
set(thumbnail_frames 0-39)
