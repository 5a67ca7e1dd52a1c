# One warm GDAL process for the reader bench: each line on stdin names a file; GDAL opens it and
# reads its first band into an array, and the line answered is the milliseconds that took.
import sys
import time

from osgeo import gdal

gdal.UseExceptions()
gdal.SetConfigOption('GDAL_PAM_ENABLED', 'NO')
print('ready', flush=True)
for line in sys.stdin:
    path = line.rstrip('\n')
    start = time.perf_counter()
    dataset = gdal.Open(path)
    values = dataset.GetRasterBand(1).ReadAsArray()
    elapsed = (time.perf_counter() - start) * 1000
    if values.size != dataset.RasterXSize * dataset.RasterYSize:
        sys.exit(f'{path}: read {values.size} values')
    dataset = None
    values = None
    print(f'{elapsed:.4f}', flush=True)
