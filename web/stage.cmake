# Copies the pictures and sounds of the run directory FROM into TO, and nothing else.
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO})
file(GLOB files ${FROM}/*.cel ${FROM}/*.wav)
file(COPY ${files} DESTINATION ${TO})
