# 10,000 sprites of one 32x32 texture (a soft-edged disc, half transparent at its rim) at random
# places of the 1024x768 window, blended; 20 frames of warm-up, then the time of each of 100 frames
# (from one frame's start to the next, so the renderer's and the swap's work are inside) and quits
# after printing "frames min MS median MS".
extends Node2D

const COUNT = 10000
const WARMUP = 20
const MEASURED = 100

var times = []
var last = 0
var frame = 0

func _ready():
	var image = Image.new()
	image.create(32, 32, false, Image.FORMAT_RGBA8)
	image.lock()
	for y in range(32):
		for x in range(32):
			var dx = x - 15.5
			var dy = y - 15.5
			var a = 1.0 if dx * dx + dy * dy < 256.0 else 0.5
			image.set_pixel(x, y, Color(8 * x / 255.0, 8 * y / 255.0, 200 / 255.0, a))
	image.unlock()
	var texture = ImageTexture.new()
	texture.create_from_image(image, Texture.FLAG_FILTER)
	var random = RandomNumberGenerator.new()
	random.seed = 7
	for i in range(COUNT):
		var s = Sprite.new()
		s.texture = texture
		s.position = Vector2(random.randf_range(16, 1024 - 16), random.randf_range(16, 768 - 16))
		add_child(s)
	VisualServer.set_default_clear_color(Color(0, 0, 0, 1))

func _process(_delta):
	var now = OS.get_ticks_usec()
	if frame > WARMUP:
		times.append((now - last) / 1000.0)
	last = now
	frame += 1
	if times.size() == MEASURED:
		var sorted = times.duplicate()
		sorted.sort()
		print("frames min %.3f median %.3f" % [sorted[0], sorted[MEASURED / 2]])
		get_tree().quit()
