# One CPU particle emitter of 10,000 particles (sphere, gravity, colour ramp, size curve, angular
# velocity, damping) for 600 frames at a fixed 60 steps per second, then quits. With "--idle" the
# emitter does not emit, which gives the engine's own cost for the same frames.
extends Node

var frames = 0
var p

func _ready():
	var args = OS.get_cmdline_args()
	p = CPUParticles.new()
	p.amount = 10000
	p.lifetime = 2.0
	p.emission_shape = CPUParticles.EMISSION_SHAPE_SPHERE
	p.emission_sphere_radius = 1.0
	p.gravity = Vector3(0, -9.8, 0)
	p.initial_velocity = 5.0
	p.angular_velocity = 90.0
	p.damping = 0.5
	var g = Gradient.new()
	g.set_color(0, Color(1, 0.8, 0.2, 1))
	g.set_color(1, Color(1, 0.1, 0.0, 0))
	p.color_ramp = g
	var c = Curve.new()
	c.add_point(Vector2(0, 0.2))
	c.add_point(Vector2(0.5, 1.0))
	c.add_point(Vector2(1, 0.0))
	p.scale_amount_curve = c
	p.emitting = not ("--idle" in args)
	add_child(p)

func _process(delta):
	frames += 1
	if frames == 600:
		get_tree().quit()
