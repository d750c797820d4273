# 1,000 cubes (a 40 x 25 wall, each turned so that three faces show) under one directional light,
# seen by a 60-degree camera at the origin from 30 units, the same scene as the engine's
# BM_LitCubeFrame1000; 20 frames of warm-up, then the time of each of 100 frames and quits after
# printing "frames min MS median MS".
extends Spatial

const COUNT = 1000
const COLUMNS = 40
const SPACING = 1.1
const DISTANCE = 30.0
const WARMUP = 20
const MEASURED = 100

var times = []
var last = 0
var frame = 0

func _ready():
	var mesh = CubeMesh.new()
	mesh.size = Vector3(0.8, 0.8, 0.8)
	var material = SpatialMaterial.new()
	material.albedo_color = Color(0.8, 0.4, 0.2)
	mesh.material = material
	var rows = COUNT / COLUMNS
	# Godot's camera looks along -Z: the wall stands at z = -30 and the turn mirrors the engine's.
	var basis = Basis(Vector3(0, 1, 0), -0.52) * Basis(Vector3(1, 0, 0), -0.35)
	for i in range(COUNT):
		var cube = MeshInstance.new()
		cube.mesh = mesh
		var x = (i % COLUMNS - (COLUMNS - 1) * 0.5) * SPACING
		var y = (i / COLUMNS - (rows - 1) * 0.5) * SPACING
		cube.transform = Transform(basis, Vector3(x, y, -DISTANCE))
		add_child(cube)
	var light = DirectionalLight.new()
	light.rotation = Vector3(-0.87, 0.5, 0)
	add_child(light)
	var camera = Camera.new()
	camera.fov = 60
	camera.near = 0.3
	camera.far = 100
	add_child(camera)
	camera.current = true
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
