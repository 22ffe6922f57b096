// Stands in front of the real header for the system's own targets (src/): only platform/ includes the libraries
// below the game; the system reaches them through the platform layer.
#error "<zita-resampler/vresampler.h> is for platform/ only: the system's code reaches this library through the platform layer"
